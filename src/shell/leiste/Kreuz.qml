import QtQuick

// A cross glyph, about the size of a 13-point semibold symbol.
Item {
    id: kreuz
    property color farbe
    width: 12
    height: 12

    Repeater {
        model: [45, -45]
        Rectangle {
            required property int modelData
            anchors.centerIn: parent
            width: 14; height: 2
            radius: 1
            rotation: modelData
            color: kreuz.farbe
            antialiasing: true
        }
    }
}
