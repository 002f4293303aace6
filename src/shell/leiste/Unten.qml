import QtQuick

// A text with buttons at its right edge below it: the permission request and the question.
Column {
    id: unten

    required property QtObject farben
    property string text
    default property alias knoepfe: reihe.data

    spacing: 10
    leftPadding: 4

    Text {
        width: unten.width - unten.leftPadding
        // Program and model text: shown as written, never read as markup.
        text: unten.text
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: unten.farben.tinte
        wrapMode: Text.Wrap
        // A screen reader reads the question (or the request) before the buttons.
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    // The spacer in front: the buttons sit at the right edge.
    Item {
        width: unten.width - unten.leftPadding
        height: reihe.height
        Row {
            id: reihe
            anchors.right: parent.right
            spacing: 8
        }
    }
}
