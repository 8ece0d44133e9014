import QtQuick 2.15
import QtQuick.Controls 1.4 as C1

// Q Button panel: click takes a screenshot or opens the linked program/file (message 18, 44),
// the long press starts annotation or the blackboard (message 18, 55). The link field reports
// every change of its text through signpathvalued. Under the screenshot choice a switch says
// whether the picture takes every monitor (message 24).
Item {
    id: root

    signal qmlSignal1(int id, int var1, int var2)
    signal signpathvalued(string pathname)

    // The stored link names nothing the Q Button could open; checked again whenever the text
    // changes and whenever the panel opens, since files come and go.
    property bool linkMissing: false

    function checkLink() {
        linkMissing = linkField.text !== "" && typeof mainwindow !== "undefined" && mainwindow !== null
                      && !mainwindow.hyperlinkOpens(linkField.text)
    }

    onVisibleChanged: if (visible) checkLink()

    width: 256
    height: 319

    function setvalue(id1, var1, var2) {
        var n = Number(id1)
        if (n === 18) {
            var on = Number(var2) === 1
            if (Number(var1) === 44)
                (on ? screenshotChoice : linkChoice).checked = true
            else if (Number(var1) === 55)
                (on ? annotationChoice : blackboardChoice).checked = true
        } else if (n === 20) {
            var text = String(var1)
            linkField.text = text === "null" ? "" : text
        } else if (n === 24) {
            allScreensSwitch.myChecked = Number(var1) === 1
        }
    }

    // The dialog module is loaded on first use only, not with the page.
    function chooseFile() {
        var component = Qt.createComponent("LinkFileDialog.qml")
        if (component.status !== Component.Ready)
            return
        var dialog = component.createObject(root, { title: qsTr("Select a File") })
        dialog.chosen.connect(function(fileUrl) {
            linkField.text = fileUrl
        })
        dialog.open()
    }

    PanelFrame {
        frameSource: "qrc:/frame-key5.png"
    }

    C1.ExclusiveGroup {
        id: clickGroup
    }

    C1.ExclusiveGroup {
        id: longPressGroup
    }

    PanelHeader {
        y: 14
        text: qsTr("单击")
    }

    RadioSelectStyle {
        id: screenshotChoice
        x: 20
        y: 38
        text: qsTr("截屏")
        checked: true
        exclusiveGroup: clickGroup
        onCheckedChanged: if (checked) root.qmlSignal1(18, 44, 1)
    }

    Text {
        x: 50
        y: 70
        width: allScreensSwitch.x - x - 6
        height: 30
        text: qsTr("截取所有显示器")
        font.family: "Arial"
        font.pixelSize: 12
        color: "#FFFFFF"
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    // The page's own message sets it (the main page applies its messages first).
    ToggleSwitch {
        id: allScreensSwitch
        objectName: "screenshotAllScreensSwitch"
        x: 208
        y: 75
        accessibleName: qsTr("截取所有显示器")
        onToggled: root.qmlSignal1(24, myChecked ? 0 : 1, 0)
    }

    RadioSelectStyle {
        id: linkChoice
        x: 20
        y: 102
        text: qsTr("超链接")
        exclusiveGroup: clickGroup
        onCheckedChanged: if (checked) root.qmlSignal1(18, 44, 0)
    }

    Rectangle {
        id: linkBox
        x: 20
        y: 136
        width: 226
        height: 66
        radius: 3
        color: "#505050"

        Text {
            objectName: "linkHint"
            x: 10
            y: 8
            width: parent.width - 20
            text: root.linkMissing ? qsTr("找不到这个程序或文件") : qsTr("单击C键可快速打开程序/文件")
            font.family: "Arial"
            font.pixelSize: 10
            color: root.linkMissing ? "#FFB4B4" : "#FFFFFF"
            elide: Text.ElideRight
        }

        Rectangle {
            x: 10
            y: 30
            width: 205
            height: 26
            radius: 3
            color: "#1C1C1C"
            border.width: 1
            border.color: linkField.activeFocus ? "#FFCC0D" : (root.linkMissing ? "#FFB4B4" : "#1C1C1C")

            TextInput {
                id: linkField
                objectName: "linkField"
                anchors.left: parent.left
                anchors.right: openButton.left
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 5
                clip: true
                font.family: "Arial"
                font.pixelSize: 12
                color: "#FFFFFF"
                selectionColor: "#FFCC0D"
                selectedTextColor: "#000000"
                selectByMouse: true
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: qsTr("单击C键可快速打开程序/文件")
                onTextChanged: {
                    root.signpathvalued(text)
                    root.checkLink()
                }
            }

            Image {
                id: openButton
                anchors.right: parent.right
                anchors.rightMargin: 3
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                sourceSize: Qt.size(20, 20)
                source: "qrc:/icon_open.svg"
                opacity: openArea.containsMouse ? 1.0 : 0.85

                activeFocusOnTab: true
                Keys.onSpacePressed: root.chooseFile()
                Keys.onReturnPressed: root.chooseFile()
                Keys.onEnterPressed: root.chooseFile()
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Select a File")
                Accessible.onPressAction: root.chooseFile()

                FocusRing {
                    gap: 1
                }

                MouseArea {
                    id: openArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.chooseFile()
                }
            }
        }
    }

    PanelDivider {
        y: 214
    }

    PanelHeader {
        y: 225
        text: qsTr("长按")
    }

    RadioSelectStyle {
        id: annotationChoice
        x: 20
        y: 249
        text: qsTr("批注")
        checked: true
        exclusiveGroup: longPressGroup
        onCheckedChanged: if (checked) root.qmlSignal1(18, 55, 1)
    }

    RadioSelectStyle {
        id: blackboardChoice
        x: 20
        y: 281
        text: qsTr("黑板")
        exclusiveGroup: longPressGroup
        onCheckedChanged: if (checked) root.qmlSignal1(18, 55, 0)
    }
}
