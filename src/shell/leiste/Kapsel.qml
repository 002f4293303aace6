import QtQuick

// A capsule button: filled (light text on ink) or plain (ink on the surface colour).
Druck {
    id: kapsel

    required property QtObject farben
    property string titel
    property bool voll: false

    name: titel
    implicitWidth: schrift.implicitWidth + 32
    implicitHeight: Math.max(44, schrift.implicitHeight)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: kapsel.voll ? kapsel.farben.tinte : kapsel.farben.flaeche
        antialiasing: true
    }
    Text {
        id: schrift
        anchors.centerIn: parent
        text: kapsel.titel
        font.pixelSize: 14
        font.weight: Font.Medium
        color: kapsel.voll ? kapsel.farben.grund : kapsel.farben.tinte
    }
}
