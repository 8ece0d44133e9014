import QtQuick 2.15
import QtQuick.Window 2.15

// Key-test page: a picture of the pen on which each reported key press lights the key and
// its row for one second. Presses arrive as setvalue(key, pressText, 0), key 1 to 5.
Rectangle {
    id: root
    width: 999
    height: 650
    color: "#333333"

    signal qmlKeyTextWin(string pagename, string var1, string var2)
    signal qmlSignal(int x, int y, int statrx, int starty)

    // Escape goes back to the main page.
    focus: true
    Keys.onEscapePressed: root.qmlKeyTextWin("MainWindow", "0", "0")

    // Top to bottom as on the pen; the highlight is drawn over the key in the pen picture.
    readonly property var keys: [
        { key: 5, rowY: 133, caption: QT_TR_NOOP("Q Button"), image: "qrc:/text_cbutton.svg",
          ix: 361, iy: 144, iw: 23, ih: 7 },
        { key: 4, rowY: 210, caption: QT_TR_NOOP("Key 4"), image: "qrc:/text_key4.svg",
          ix: 367, iy: 214, iw: 11, ih: 30 },
        { key: 3, rowY: 252, caption: QT_TR_NOOP("Key 3"), image: "qrc:/text_key3.svg",
          ix: 367, iy: 243, iw: 11, ih: 30 },
        { key: 2, rowY: 298, caption: QT_TR_NOOP("Key 2"), image: "qrc:/text_key2.svg",
          ix: 364, iy: 303, iw: 16, ih: 16 },
        { key: 1, rowY: 433, caption: QT_TR_NOOP("Key 1"), image: "qrc:/text_key1.svg",
          ix: 365, iy: 438, iw: 16, ih: 16 }
    ]

    // A PNG without an "@Nx" name is decoded at exactly sourceSize pixels.
    function pixels(w, h) {
        return Qt.size(Math.ceil(w * Screen.devicePixelRatio), Math.ceil(h * Screen.devicePixelRatio))
    }

    function setvalue(id1, var1, var2) {
        var key = Number(id1)
        for (var i = 0; i < keys.length; ++i) {
            if (keys[i].key === key) {
                var row = rows.itemAt(i).row
                row.dynamicTextKey = String(var1)
                row.startTimer()
                return
            }
        }
    }

    Image {
        anchors.fill: parent
        source: "qrc:/bg_help.png"
        sourceSize: root.pixels(width, height)
    }

    HeaderDragArea {
        onDragged: root.qmlSignal(dx, dy, 0, 0)
    }

    Row {
        x: 30
        height: 60
        spacing: 4

        Text {
            height: parent.height
            text: qsTr("按键检测")
            font.family: "Arial"
            font.pixelSize: 22
            font.bold: true
            color: "#FFFFFF"
            verticalAlignment: Text.AlignBottom
        }

        Text {
            height: parent.height
            text: qsTr("（请点击智能笔按钮）")
            font.family: "Arial"
            font.pixelSize: 14
            font.bold: true
            color: "#FFFFFF"
            verticalAlignment: Text.AlignBottom
            bottomPadding: 2
        }
    }

    Image {
        x: 321
        y: 126
        width: 99
        height: 455
        source: "qrc:/image_pen.png"
        sourceSize: root.pixels(width, height)
        smooth: true
    }

    Repeater {
        id: rows
        model: root.keys.length

        Item {
            property alias row: keyRow
            readonly property var spec: root.keys[index]

            ItemKeytextPnl {
                id: keyRow
                objectName: "keyRow" + spec.key
                x: 377
                y: spec.rowY
                defaultTextCap: qsTr(spec.caption)
                dynamicTextCap: qsTr(spec.caption)
                onImgShowed: highlight.visible = true
                onTimerTriggered: {
                    highlight.visible = false
                    resetProperties()
                }
            }

            Image {
                id: highlight
                objectName: "keyHighlight" + spec.key
                x: spec.ix
                y: spec.iy
                width: spec.iw
                height: spec.ih
                visible: false
                source: spec.image
                sourceSize: Qt.size(width, height)
            }
        }
    }

    BackButton {
        objectName: "backButton"
        x: 30
        y: 594
        onClicked: root.qmlKeyTextWin("MainWindow", "0", "0")
    }
}
