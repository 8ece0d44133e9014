import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 1.4 as C1
import "artwork.js" as Artwork

// Main settings page: the pen with a marker beside each key, a caption per key saying what it
// does, and the key's panel that opens from its marker. Choices leave as numeric messages
// (qmlSignal1) and named messages (qmlSwitchres); stored values come in through setvalue.
Rectangle {
    id: rectangle

    property string fontFamily: "Arial"

    // What the captions show; the pushes of message 18 set them.
    property bool key2ModeSwitch: true
    property bool key3Desktop: true
    property bool key4Presentation: false
    property bool key5Screenshot: false
    property bool key5Annotation: true

    signal qmlSignal(int x, int y, int statrx, int starty)
    signal qmlSignal1(int id, int var1, int var2)
    signal qmlSwitchres(string pagename, string var1, string var2)

    width: 999
    height: 650
    color: "#333333"

    // A message of the page applies to the page itself before it reaches the controller.
    onQmlSignal1: setvalue(id, var1, var2)

    // Escape closes the open key panel, and with none open hides the window.
    focus: true
    Keys.onEscapePressed: {
        var markers = [key1Marker, key2Marker, key3Marker, key4Marker, key5Marker]
        for (var i = 0; i < markers.length; ++i) {
            if (markers[i].checked) {
                markers[i].checked = false
                markers[i].forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
        rectangle.qmlSignal1(0, 0, 0)
    }

    function setvalue(id1, var1, var2) {
        var n = Number(id1)
        if ((n >= 2 && n <= 7) || n === 19 || (n >= 21 && n <= 23)) {
            key2Panel.setvalue(id1, var1, var2)
        } else if (n === 18) {
            var which = Number(var1)
            var on = Number(var2) === 1
            if (which === 11) {
                key2Panel.setvalue(id1, var1, var2)
                key2ModeSwitch = on
            } else if (which === 22) {
                key3Panel.setvalue(id1, var1, var2)
                key3Desktop = on
            } else if (which === 33) {
                key4Panel.setvalue(id1, var1, var2)
                key4Presentation = on
            } else if (which === 44) {
                key5Panel.setvalue(id1, var1, var2)
                key5Screenshot = on
            } else if (which === 55) {
                key5Panel.setvalue(id1, var1, var2)
                key5Annotation = on
            }
        } else if (n === 20 || n === 24) {
            key5Panel.setvalue(id1, var1, var2)
        }
    }

    // A page button sends its page name and springs back. It takes the group first, so an
    // open key panel is closed before the page changes.
    function openPage(button, pagename) {
        if (!button.checked)
            return
        markerGroup.current = button
        qmlSwitchres(pagename, "0", "0")
        button.checked = false
    }

    Connections {
        target: typeof mainwindow !== "undefined" ? mainwindow : null
        ignoreUnknownSignals: true
        function onSignalchangetext() { key2Panel.pinjiestr() }
    }

    C1.ExclusiveGroup {
        id: markerGroup
    }

    Image {
        id: background
        anchors.fill: parent
        source: "qrc:/bg.png"
        sourceSize: Artwork.sourceSize(width, height, Screen.devicePixelRatio, 3)
        smooth: true
    }

    HeaderDragArea {
        onDragged: rectangle.qmlSignal(dx, dy, 0, 0)
    }

    Image {
        id: logo
        x: 30
        y: 30
        width: 142
        height: 24
        sourceSize: Qt.size(142, 24)
        source: "qrc:/logo.svg"
    }

    // Declared in the order Tab visits them: the close icon, then each key from the top of the
    // pen with its panel when open, then the row at the bottom.
    CloseButton {
        id: closeIcon
        objectName: "closeIcon"
        x: 955
        y: 34
        onClicked: rectangle.qmlSignal1(0, 0, 0)
    }

    KeyButton {
        id: key5Marker
        objectName: "key5Marker"
        accessibleName: qsTr("Q Button")
        x: 298
        y: 123
        width: 24
        height: 24
        direction: 0
        exclusiveGroup: markerGroup
    }

    Key5Window {
        id: key5Panel
        objectName: "key5Panel"
        x: 30
        y: 111
        visible: key5Marker.checked
        onQmlSignal1: rectangle.qmlSignal1(id, var1, var2)
        onSignpathvalued: rectangle.qmlSwitchres("strLINKpath", pathname, "0")
    }

    KeyButton {
        id: key4Marker
        objectName: "key4Marker"
        accessibleName: qsTr("Key 4")
        x: 678
        y: 208
        width: 24
        height: 24
        direction: 1
        exclusiveGroup: markerGroup
    }

    Key4Window {
        id: key4Panel
        objectName: "key4Panel"
        x: 714
        y: 124
        visible: key4Marker.checked
        onQmlSignal1: rectangle.qmlSignal1(id, var1, var2)
    }

    KeyButton {
        id: key3Marker
        objectName: "key3Marker"
        accessibleName: qsTr("Key 3")
        x: 298
        y: 251
        width: 24
        height: 24
        direction: 0
        exclusiveGroup: markerGroup
    }

    Key3Window {
        id: key3Panel
        objectName: "key3Panel"
        x: 30
        y: 168
        visible: key3Marker.checked
        onQmlSignal1: rectangle.qmlSignal1(id, var1, var2)
    }

    KeyButton {
        id: key2Marker
        objectName: "key2Marker"
        accessibleName: qsTr("Key 2")
        x: 678
        y: 306
        width: 24
        height: 24
        direction: 1
        exclusiveGroup: markerGroup
    }

    Key2Window {
        id: key2Panel
        objectName: "key2Panel"
        x: 714
        y: 80
        visible: key2Marker.checked
        onQmlSignal1: rectangle.qmlSignal1(id, var1, var2)
        onQmlcomboxchecked: {
            key2_text5.text = svalue
            if (brestdate) {
                rectangle.qmlSwitchres("fbmousehave", va1, "0")
                rectangle.qmlSwitchres("fblaserhave", va2, "0")
                rectangle.qmlSwitchres("fbspothave", va3, "0")
                rectangle.qmlSwitchres("fbmaghave", va4, "0")
            }
        }
    }

    KeyButton {
        id: key1Marker
        objectName: "key1Marker"
        accessibleName: qsTr("Key 1")
        x: 298
        y: 455
        width: 24
        height: 24
        direction: 0
        exclusiveGroup: markerGroup
    }

    Key1Window {
        id: key1Panel
        objectName: "key1Panel"
        x: 30
        y: 419
        visible: key1Marker.checked
    }

    ButtonOnlyText {
        id: keyTestButton
        objectName: "keyTestButton"
        x: 30
        y: 590
        width: 100
        height: 30
        text: qsTr("按键检测")
        fonsizecont: 12
        frameColor: "#5B5B5B"
        backgroundColor: "transparent"
        exclusiveGroup: markerGroup
        onCheckedChanged: rectangle.openPage(keyTestButton, "KeyTextWindow")
    }

    KeyButton {
        id: helpButton
        objectName: "helpButton"
        accessibleName: qsTr("帮助")
        x: 910
        y: 600
        width: 20
        height: 20
        style: 2
        exclusiveGroup: markerGroup
        onCheckedChanged: rectangle.openPage(helpButton, "HelpWindow")
    }

    KeyButton {
        id: settingsButton
        objectName: "settingsButton"
        accessibleName: qsTr("设置")
        x: 950
        y: 600
        width: 20
        height: 20
        style: 1
        exclusiveGroup: markerGroup
        onCheckedChanged: rectangle.openPage(settingsButton, "SetWindow")
    }

    // Caption blocks. Key 2 and Key 4 sit right-aligned left of their markers, ending at x 702.
    CaptionBlock {
        x: 298
        y: 487
        title: qsTr("Key 1")

        Row {
            spacing: 20

            CaptionLine {
                width: implicitWidth
                text: qsTr("单击:切换画笔颜色")
            }

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10

                Repeater {
                    model: ["#000000", "#FF0000", "#FFFFFF"]

                    Rectangle {
                        width: 10
                        height: 10
                        radius: 2
                        color: modelData
                        border.width: 1
                        border.color: "#66FFFFFF"
                    }
                }
            }
        }

        CaptionLine {
            text: qsTr("长按:橡皮擦")
        }
    }

    CaptionBlock {
        x: 542
        y: 338
        rightAligned: true
        title: qsTr("Key 2")

        CaptionLine {
            text: qsTr("单击:鼠标左键")
        }

        CaptionLine {
            text: qsTr("长按:移动指示")
        }

        CaptionLine {
            id: key2_text4
            objectName: "key2_text4"
            text: rectangle.key2ModeSwitch ? qsTr("双击:模式切换") : qsTr("双击:无操作")
        }

        CaptionLine {
            id: key2_text5
            objectName: "key2_text5"
            visible: rectangle.key2ModeSwitch
            text: ""
            // The smallest size at which the Chinese names stay legible.
            font.pixelSize: 10
            wrapMode: Text.Wrap
        }
    }

    CaptionBlock {
        x: 298
        y: 283
        title: qsTr("Key 3")

        CaptionLine {
            text: qsTr("单击:下一页")
        }

        CaptionLine {
            id: key3_text3
            objectName: "key3_text3"
            text: rectangle.key3Desktop ? qsTr("长按:返回桌面") : qsTr("长按:无操作")
        }
    }

    CaptionBlock {
        x: 542
        y: 240
        rightAligned: true
        title: qsTr("Key 4")

        CaptionLine {
            text: qsTr("单击:上一页")
        }

        CaptionLine {
            id: key4_text3
            objectName: "key4_text3"
            text: rectangle.key4Presentation ? qsTr("长按:PPT演示") : qsTr("长按:无操作")
        }
    }

    CaptionBlock {
        x: 298
        y: 155
        title: qsTr("Q Button")

        CaptionLine {
            id: key5_text2
            objectName: "key5_text2"
            text: rectangle.key5Screenshot ? qsTr("单击:截图") : qsTr("单击:超链接")
        }

        CaptionLine {
            id: key5_text3
            objectName: "key5_text3"
            text: rectangle.key5Annotation ? qsTr("长按:批注") : qsTr("长按:黑板")
        }
    }
}
