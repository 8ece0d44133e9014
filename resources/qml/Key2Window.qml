import QtQuick 2.15
import QtQuick.Controls 1.4 as C1

// Key 2 panel: click is the left mouse button and the long press moves the current tool; the
// double click switches tools or does nothing (message 18, 11). Between the two double-click
// choices lies the tool box: which tools the double click cycles through, and the settings of
// laser point, spotlight and magnifier.
Item {
    id: root

    // Whether a change of the tool boxes may be stored; the initial push clears it while it
    // sets the boxes and sets it again afterwards.
    property bool brestdate: true
    // Setting panel on show: 0 laser, 1 spotlight, 2 magnifier, -1 none.
    property int shownPanel: -1
    // Index of the settings selector, kept because a new (retranslated) model resets it.
    property int selectorIndex: 0

    signal qmlSignal1(int id, int var1, int var2)
    signal qmlcomboxchecked(string va1, string va2, string va3, string va4, string svalue)

    width: 256
    height: noActionChoice.y + 40

    function setvalue(id1, var1, var2) {
        var n = Number(id1)
        if (n === 6 || n === 7)
            laserPanel.setvalue(id1, var1, var2)
        else if (n === 2 || n === 3 || n === 23)
            spotlightPanel.setvalue(id1, var1, var2)
        else if (n === 4 || n === 5)
            magnifierPanel.setvalue(id1, var1, var2)
        else if (n === 18 && Number(var1) === 11)
            (Number(var2) === 1 ? modeSwitchChoice : noActionChoice).checked = true
        else if (n === 19)
            selectSettings(Number(var1))
        else if (n === 21)
            tickTool(Number(var1), Number(var2) === 1)
        else if (n === 22)
            brestdate = true
    }

    function selectSettings(index) {
        selectorIndex = index
        selector.currentIndex = index
        if (index >= 0 && index <= 2)
            shownPanel = index
    }

    function tickTool(tool, ticked) {
        brestdate = false
        var boxes = [mouseBox, laserBox, spotlightBox, magnifierBox]
        if (tool >= 0 && tool < boxes.length)
            boxes[tool].checked = ticked
    }

    // Builds the tool list text from the ticked boxes and reports it with the four states.
    function pinjiestr() {
        var boxes = [mouseBox, laserBox, spotlightBox, magnifierBox]
        var names = [qsTr("鼠标"), qsTr("激光点"), qsTr("聚光灯"), qsTr("放大镜")]
        var ticked = []
        for (var i = 0; i < boxes.length; ++i) {
            if (boxes[i].checked)
                ticked.push(names[i])
        }
        var text = qsTr("%1").arg(ticked.join(qsTr("/")))
        qmlcomboxchecked(mouseBox.checked ? "1" : "0", laserBox.checked ? "1" : "0",
                         spotlightBox.checked ? "1" : "0", magnifierBox.checked ? "1" : "0", text)
    }

    PanelFrame {
        frameSource: "qrc:/frame-key2.png"
    }

    C1.ExclusiveGroup {
        id: doubleClickGroup
    }

    PanelHeader {
        y: 14
        text: qsTr("单击")
    }

    FixedAction {
        y: 36
        text: qsTr("鼠标左键")
    }

    PanelDivider {
        y: 76
    }

    PanelHeader {
        y: 86
        text: qsTr("长按")
    }

    FixedAction {
        y: 108
        text: qsTr("移动指示")
    }

    PanelDivider {
        y: 148
    }

    PanelHeader {
        y: 160
        text: qsTr("双击")
    }

    RadioSelectStyle {
        id: modeSwitchChoice
        x: 20
        y: 188
        text: qsTr("模式切换")
        checked: true
        exclusiveGroup: doubleClickGroup
        onCheckedChanged: if (checked) root.qmlSignal1(18, 11, 1)
    }

    Rectangle {
        id: toolBox
        x: 20
        y: 218
        width: 226
        // Down to the bottom of the setting panel shown, so the panel stays above the help row.
        height: 82 + (root.shownPanel === 1 ? spotlightPanel.height : laserPanel.height) + 2
        radius: 2
        color: "#454545"

        CheckboxSetStyle {
            id: mouseBox
            objectName: "mouseBox"
            x: 10
            y: 10
            text: qsTr("鼠标")
            onCheckedChanged: root.pinjiestr()
        }

        CheckboxSetStyle {
            id: laserBox
            objectName: "laserBox"
            x: 63
            y: 10
            text: qsTr("激光点")
            onCheckedChanged: root.pinjiestr()
        }

        CheckboxSetStyle {
            id: spotlightBox
            objectName: "spotlightBox"
            x: 116
            y: 10
            text: qsTr("聚光灯")
            onCheckedChanged: root.pinjiestr()
        }

        CheckboxSetStyle {
            id: magnifierBox
            objectName: "magnifierBox"
            x: 169
            y: 10
            text: qsTr("放大镜")
            onCheckedChanged: root.pinjiestr()
        }

        ComboxControl {
            id: selector
            objectName: "toolSelector"
            x: 10
            y: 47
            width: 207
            height: 26
            model: [qsTr("激光点设置"), qsTr("聚光灯设置"), qsTr("放大镜设置")]
            // Only a choice by the user is reported; pushes set currentIndex silently.
            onModelChanged: {
                if (currentIndex !== root.selectorIndex)
                    currentIndex = root.selectorIndex
            }
            onActivated: {
                root.selectorIndex = index
                root.shownPanel = index
                root.qmlSignal1(19, index, 0)
            }
        }

        LightpenSetWindow {
            id: laserPanel
            objectName: "laserPanel"
            x: 10
            y: 82
            visible: root.shownPanel === 0
            onQmlSignal_lightpen: root.qmlSignal1(id, var1, var2)
        }

        SportLightSetWindow {
            id: spotlightPanel
            objectName: "spotlightPanel"
            x: 10
            y: 82
            visible: root.shownPanel === 1
            onQmlSignal_spo: root.qmlSignal1(id, var1, var2)
        }

        MagnifierSetWindow {
            id: magnifierPanel
            objectName: "magnifierPanel"
            x: 10
            y: 82
            visible: root.shownPanel === 2
            onQmlSignal_magnifier: root.qmlSignal1(id, var1, var2)
        }
    }

    RadioSelectStyle {
        id: noActionChoice
        x: 20
        y: toolBox.y + toolBox.height
        text: qsTr("无操作")
        exclusiveGroup: doubleClickGroup
        onCheckedChanged: if (checked) root.qmlSignal1(18, 11, 0)
    }
}
