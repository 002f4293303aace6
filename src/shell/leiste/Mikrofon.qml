import QtQuick

// A filled microphone glyph, about the size of a 16-point symbol.
Item {
    id: mikro
    property color farbe
    width: 12
    height: 17

    Rectangle {  // the capsule
        x: 3; y: 0; width: 6; height: 10
        radius: 3
        color: mikro.farbe
        antialiasing: true
    }
    Item {  // the holder: the lower half of a ring
        x: 0; y: 5; width: 12; height: 7
        clip: true
        Rectangle {
            y: -5; width: 12; height: 12
            radius: 6
            color: "transparent"
            border.width: 1.6
            border.color: mikro.farbe
            antialiasing: true
        }
    }
    Rectangle { x: 5.2; y: 12; width: 1.6; height: 3.4; color: mikro.farbe }
    Rectangle { x: 2.5; y: 15.4; width: 7; height: 1.6; radius: 0.8; color: mikro.farbe }
}
