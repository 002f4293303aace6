import QtQuick

// The floating bar: microphone, goal field or status line, stop or close, and at most one second
// row. It renders only from `modell` (the bridge to the bar state) and turns every user action into
// one call on it.
Item {
    id: leiste

    required property QtObject modell
    readonly property QtObject f: modell
    readonly property bool hoert: modell.phase === 1
    readonly property bool eingabe: modell.phase === 0
    readonly property bool fragt: modell.phase === 4
    readonly property bool fertig: modell.phase === 5

    // 24 points of transparent margin on every side leave room for the shadow; without a compositor (no
    // translucency) neither margin nor shadow, and square corners, so nothing shows black.
    readonly property real rand: modell.rand ? 24 : 0
    width: 580 + 2 * rand
    height: koerper.height + 2 * rand

    Shortcut {
        sequence: "Esc"
        onActivated: leiste.modell.esc()
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: leiste.fragt
        onActivated: leiste.modell.antwort(true)
    }

    Schatten {
        visible: leiste.modell.rand
        x: koerper.x; y: koerper.y
        width: koerper.width; height: koerper.height
    }

    Rectangle {
        id: koerper
        objectName: "koerper"
        x: leiste.rand; y: leiste.rand
        width: 580
        height: inhalt.implicitHeight + 28
        radius: leiste.modell.rand ? 24 : 0
        color: leiste.f.grund
        border.width: leiste.modell.laeuft ? 1.5 : 1.0
        // The thin tint lies over the window's own background; without translucency that is black, so the
        // tint is mixed into the body's colour there.
        readonly property color hauch: Qt.rgba(leiste.f.tinte.r, leiste.f.tinte.g, leiste.f.tinte.b, 0.12)
        border.color: leiste.modell.laeuft ? leiste.f.orange
                                           : leiste.modell.rand ? hauch : Qt.tint(leiste.f.grund, hauch)
        antialiasing: true

        Column {
            id: inhalt
            x: 14; y: 14
            width: 552
            spacing: 12

            Row {
                id: hauptzeile
                width: parent.width
                spacing: 10

                Druck {
                    id: mikro
                    width: 44; height: 44
                    anchors.verticalCenter: parent.verticalCenter
                    name: leiste.hoert ? "Aufnahme beenden" : "Sprechen"
                    enabled: !leiste.modell.laeuft
                    opacity: leiste.modell.laeuft ? 0.4 : 1.0
                    onAusgeloest: leiste.modell.mikro()

                    Rectangle {
                        anchors.fill: parent
                        radius: 22
                        color: leiste.hoert ? leiste.f.orange : leiste.f.flaeche
                        antialiasing: true
                    }
                    // The level ring, centred on the circle's edge.
                    Rectangle {
                        objectName: "pegelring"
                        visible: leiste.hoert
                        property real linie: 2 + 10 * leiste.modell.pegel
                        anchors.centerIn: parent
                        width: 44 + linie; height: width
                        radius: width / 2
                        color: "transparent"
                        border.width: linie
                        border.color: Qt.rgba(leiste.f.orange.r, leiste.f.orange.g, leiste.f.orange.b, 0.4)
                        antialiasing: true
                        Behavior on linie {
                            enabled: !leiste.modell.ruhig
                            NumberAnimation { duration: 100; easing.type: Easing.OutQuad }
                        }
                    }
                    Mikrofon {
                        anchors.centerIn: parent
                        farbe: leiste.hoert ? leiste.f.grund : leiste.f.tinte
                    }
                }

                Item {
                    id: mitte
                    width: hauptzeile.width - 2 * 44 - 2 * hauptzeile.spacing
                    height: leiste.eingabe ? 44 : Math.max(44, zeile.implicitHeight)
                    anchors.verticalCenter: parent.verticalCenter

                    TextInput {
                        id: feld
                        objectName: "feld"
                        visible: leiste.eingabe
                        // Hidden, it must not keep the keyboard: Return would start the old goal again.
                        enabled: visible
                        width: parent.width
                        anchors.verticalCenter: parent.verticalCenter
                        font.pixelSize: 18
                        color: leiste.f.tinte
                        selectionColor: Qt.rgba(leiste.f.orange.r, leiste.f.orange.g, leiste.f.orange.b, 0.35)
                        selectedTextColor: leiste.f.tinte
                        clip: true
                        text: leiste.modell.text
                        onTextEdited: leiste.modell.text = text
                        // The session's earlier goals, newest first.
                        Keys.onUpPressed: leiste.modell.blaettere(-1)
                        Keys.onDownPressed: leiste.modell.blaettere(1)
                        onAccepted: if (leiste.eingabe) leiste.modell.start()
                        Accessible.role: Accessible.EditableText
                        Accessible.name: "Was soll passieren?"
                        // The field has the keyboard whenever the bar waits for a goal.
                        onVisibleChanged: if (visible) forceActiveFocus()
                        Component.onCompleted: if (visible) forceActiveFocus()

                        Text {
                            visible: feld.text === "" && !feld.inputMethodComposing
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Was soll passieren?"
                            font: feld.font
                            color: leiste.f.leise
                        }
                    }
                    Text {
                        id: zeile
                        objectName: "zeile"
                        visible: !leiste.eingabe
                        width: parent.width
                        anchors.verticalCenter: parent.verticalCenter
                        text: leiste.modell.zeile
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        color: leiste.modell.text !== "" ? leiste.f.tinte : leiste.f.leise
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                Druck {
                    id: rechts
                    readonly property bool stopp: leiste.modell.laeuft || leiste.fragt
                    width: 44; height: 44
                    anchors.verticalCenter: parent.verticalCenter
                    name: stopp ? "Stoppen" : "Schließen"
                    onAusgeloest: stopp ? leiste.modell.stopp() : leiste.modell.zu()

                    Rectangle {
                        anchors.fill: parent
                        radius: 22
                        visible: rechts.stopp
                        color: leiste.f.tinte
                        antialiasing: true
                        Rectangle {
                            anchors.centerIn: parent
                            width: 11; height: 11; radius: 2
                            color: leiste.f.grund
                            antialiasing: true
                        }
                    }
                    Kreuz {
                        anchors.centerIn: parent
                        visible: !rechts.stopp
                        farbe: leiste.f.leise
                    }
                }
            }

            Loader {
                id: zweite
                width: parent.width
                active: leiste.modell.zweite !== 0
                visible: active
                sourceComponent: [null, recht, frage, meldung, hinweis][leiste.modell.zweite]
            }

            // What the current (or last) run and the one before did, step by step, behind a small button.
            Column {
                id: verlauf
                property bool offen: false
                width: parent.width
                spacing: 6
                visible: leiste.modell.schritte !== "" && !leiste.modell.rechtFehlt && !leiste.fragt

                Druck {
                    id: schritteKnopf
                    objectName: "schritteKnopf"
                    anchors.right: parent.right
                    width: schritteText.implicitWidth + 16
                    height: 24
                    name: schritteText.text
                    onAusgeloest: verlauf.offen = !verlauf.offen
                    Text {
                        id: schritteText
                        anchors.centerIn: parent
                        text: verlauf.offen ? "Schritte verbergen" : "Schritte zeigen"
                        font.pixelSize: 12
                        color: leiste.f.leise
                    }
                }
                Flickable {
                    id: schritteRolle
                    visible: verlauf.offen
                    width: parent.width
                    height: Math.min(schritteListe.implicitHeight, 160)
                    contentHeight: schritteListe.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    TextEdit {
                        id: schritteListe
                        objectName: "schritte"
                        x: 4
                        width: schritteRolle.width - 12
                        text: leiste.modell.schritte
                        textFormat: TextEdit.PlainText
                        font.pixelSize: 12
                        color: leiste.f.tinte
                        wrapMode: TextEdit.Wrap
                        readOnly: true
                        selectByMouse: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        selectionColor: Qt.rgba(leiste.f.orange.r, leiste.f.orange.g, leiste.f.orange.b, 0.35)
                        selectedTextColor: leiste.f.tinte
                    }
                }
            }
        }
    }

    Component {
        id: recht
        Unten {
            farben: leiste.f
            text: leiste.modell.rechtText
            Kapsel {
                farben: leiste.f
                titel: leiste.modell.rechtKnopf
                voll: true
                onAusgeloest: leiste.modell.rechtHolen()
            }
        }
    }

    Component {
        id: frage
        Unten {
            farben: leiste.f
            text: leiste.modell.meldung
            Kapsel {
                farben: leiste.f
                titel: "Nein"
                onAusgeloest: leiste.modell.antwort(false)
            }
            Kapsel {
                farben: leiste.f
                titel: leiste.modell.jaTitel
                voll: true
                onAusgeloest: leiste.modell.antwort(true)
            }
        }
    }

    Component {
        id: meldung
        Row {
            spacing: 8
            leftPadding: 4
            Kreisel {
                visible: leiste.modell.laeuft
                anchors.verticalCenter: parent.verticalCenter
                farbe: leiste.f.leise
            }
            Flickable {
                id: rolle
                objectName: "meldung"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - parent.leftPadding - (leiste.modell.laeuft ? 16 + parent.spacing : 0)
                height: Math.min(schrift.implicitHeight, 160)
                contentHeight: schrift.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                TextEdit {
                    id: schrift
                    width: rolle.width - 8
                    text: leiste.modell.meldung
                    textFormat: TextEdit.PlainText
                    font.pixelSize: 14
                    color: leiste.fertig ? leiste.f.tinte : leiste.f.leise
                    wrapMode: TextEdit.Wrap
                    readOnly: true
                    selectByMouse: true
                    // The run's progress and its result, for a screen reader too.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    selectionColor: Qt.rgba(leiste.f.orange.r, leiste.f.orange.g, leiste.f.orange.b, 0.35)
                    selectedTextColor: leiste.f.tinte
                }
                // The scroll indicator, shown whenever the message is taller than its row.
                Rectangle {
                    visible: rolle.contentHeight > rolle.height
                    x: rolle.width - 4
                    y: rolle.contentY + rolle.visibleArea.yPosition * rolle.height
                    width: 3
                    height: rolle.visibleArea.heightRatio * rolle.height
                    radius: 1.5
                    color: leiste.f.leise
                    opacity: 0.5
                }
            }
        }
    }

    Component {
        id: hinweis
        Text {
            leftPadding: 4
            text: leiste.modell.hinweis
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: leiste.f.leise
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
