import QtQuick

// A pressable capsule (a circle when square): its content shrinks to 0.96 while pressed, and only
// the capsule itself takes clicks, so a press just outside a round button reaches what lies below.
Item {
    id: druck

    property string name
    signal ausgeloest()
    default property alias inhalt: koerper.data

    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.focusable: true
    // Screen readers press through this; without it the press action does nothing.
    Accessible.onPressAction: if (druck.enabled) druck.ausgeloest()

    Item {
        id: koerper
        anchors.fill: parent
        scale: maus.pressed && maus.drin ? 0.96 : 1.0
        Behavior on scale {
            NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
        }
    }

    MouseArea {
        id: maus
        anchors.fill: parent
        property bool drin: false

        function trifft(x, y) {
            const r = height / 2
            const mx = Math.min(Math.max(x, r), width - r)
            return (x - mx) * (x - mx) + (y - r) * (y - r) <= r * r
        }
        onPressed: (m) => { drin = trifft(m.x, m.y); m.accepted = drin }
        onPositionChanged: (m) => { drin = trifft(m.x, m.y) }
        onClicked: (m) => { if (trifft(m.x, m.y)) druck.ausgeloest() }
    }
}
