import QtQuick

// A small spinning progress indicator.
Item {
    id: kreisel
    property color farbe
    width: 16
    height: 16

    Repeater {
        model: 8
        Rectangle {
            required property int index
            x: kreisel.width / 2 - 1 + 6 * Math.sin(index * Math.PI / 4)
            y: kreisel.height / 2 - 2 - 6 * Math.cos(index * Math.PI / 4)
            width: 2; height: 4; radius: 1
            rotation: index * 45
            color: kreisel.farbe
            opacity: 0.25 + 0.75 * index / 7
            antialiasing: true
        }
    }
    RotationAnimator on rotation {
        from: 0; to: 360
        duration: 900
        loops: Animation.Infinite
        running: kreisel.visible
    }
}
