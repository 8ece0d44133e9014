import QtQuick 2.15
import QtQuick.Window 2.15

// First-start dialog page: shows what the pen needs from this desktop session and whether the
// session has it, and reports the user's choice through qmlSignal(id, var1): id 1 = confirmed
// with "never ask again" ticked, id 0 = confirmed without it. var1 is always 0.
Rectangle {
    id: root
    width: 494
    height: 300
    color: "transparent"
    border.width: 0

    // Set by the dialog: one map per fact {need, met, title, detail}, and whether all are met.
    property var facts: []
    property bool allMet: false

    signal qmlSignal(int id, int var1)

    function confirm() {
        root.qmlSignal(tickBox.mycheck ? 1 : 0, 0)
    }

    // Enter confirms wherever the focus is; Escape is the dialog's, which closes it unanswered.
    focus: true
    Keys.onReturnPressed: confirm()
    Keys.onEnterPressed: confirm()

    // The artwork is drawn at three times its shown size. Qt reads an "@3x" file as three
    // device pixels per point and decodes it at sourceSize * 3, so asking for a third of the
    // shown size in device pixels makes it decode (and smoothly downscale once) just the
    // pixels that end up on screen, on any backend and at any screen scale.
    function artSize(w, h) {
        var k = Screen.devicePixelRatio / 3
        return Qt.size(Math.ceil(w * k), Math.ceil(h * k))
    }

    Image {
        id: background
        x: 0
        y: 0
        width: 494
        height: 300
        source: "qrc:/pri_bg@3x.png"
        sourceSize: root.artSize(width, height)
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    Image {
        id: settingIcon
        x: 17
        y: 25
        width: 54
        height: 54
        source: "qrc:/setting@3x.png"
        sourceSize: root.artSize(width, height)
        smooth: true
    }

    Text {
        id: heading
        x: 79
        y: 39
        width: 395
        height: 33
        text: qsTr("笔需要本会话提供以下功能")
        font.family: "Arial"
        font.pixelSize: 14
        font.bold: true
        color: "#ffffff"
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }

    // The rows share the frame's height, however many the session has, so no row stands empty.
    Rectangle {
        id: listFrame
        x: 20
        y: 86
        width: 454
        height: 122
        radius: 9
        color: Qt.rgba(1, 1, 1, 0.06)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    // One row per fact of the session (CSessionFacts::rows()): what the pen needs, whether this
    // session has it, and where it comes from or what to do.
    Repeater {
        id: factRows
        model: root.facts

        Item {
            objectName: "factRow"
            readonly property int rowHeight: Math.floor((listFrame.height - 2) / Math.max(1, factRows.count))
            x: 20
            y: listFrame.y + 1 + index * rowHeight
            width: 454
            height: rowHeight

            Rectangle {
                visible: index < factRows.count - 1
                x: 39
                y: parent.height - 1
                width: 403
                height: 1
                color: Qt.rgba(1, 1, 1, 0.07)
            }

            Image {
                x: 11
                y: (parent.height - height) / 2
                width: 18
                height: 18
                source: "qrc:/fact-" + modelData.need + "@3x.png"
                sourceSize: root.artSize(width, height)
                smooth: true
            }

            Text {
                x: 37
                width: 136
                height: parent.height
                text: modelData.title
                font.family: "Arial"
                font.pixelSize: 11
                font.bold: true
                color: "#ffffff"
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }

            Image {
                objectName: modelData.met ? "metMark" : "missingMark"
                x: 176
                y: (parent.height - height) / 2
                width: 14
                height: 14
                source: modelData.met ? "qrc:/fact-met@3x.png" : "qrc:/fact-missing@3x.png"
                sourceSize: root.artSize(width, height)
                smooth: true
            }

            Text {
                x: 198
                width: 248
                height: parent.height
                text: modelData.detail
                font.family: "Arial"
                font.pixelSize: 10
                lineHeight: 0.95
                color: modelData.met ? "#d0d0d0" : "#ffffff"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
    }

    Text {
        id: note
        objectName: "note"
        x: 20
        y: 218
        width: 354
        height: 13
        text: root.allMet ? qsTr("一切就绪：笔可以在本会话中使用。")
                          : qsTr("补上缺少的部分后，请重新启动 Tavrio。")
        font.family: "Arial"
        font.pixelSize: 13
        color: "#ffffff"
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }

    Item {
        id: tickBox
        objectName: "tickBox"
        x: 20
        y: 256
        width: 156
        height: 16

        property bool mycheck: false

        activeFocusOnTab: true
        Keys.onSpacePressed: mycheck = !mycheck
        Accessible.role: Accessible.CheckBox
        Accessible.name: tickText.text
        Accessible.checkable: true
        Accessible.checked: mycheck
        Accessible.onToggleAction: mycheck = !mycheck
        Accessible.onPressAction: mycheck = !mycheck

        FocusRing {}

        Image {
            id: tickImage
            x: 0
            y: 0
            width: 16
            height: 16
            source: tickBox.mycheck ? "qrc:/selected@3x.png" : "qrc:/default@3x.png"
            sourceSize: root.artSize(width, height)
            smooth: true
        }

        Text {
            id: tickText
            x: 26
            y: 0
            width: parent.width - x
            height: parent.height
            text: qsTr("下次不再提示")
            font.family: "Arial"
            font.pixelSize: 13
            color: "#ffffff"
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
        }

        MouseArea {
            id: tickArea
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: tickBox.mycheck = !tickBox.mycheck
        }
    }

    Item {
        id: confirmButton
        objectName: "confirmButton"
        x: 386
        y: 248
        width: 88
        height: 32
        opacity: confirmArea.pressed ? 0.82 : 1.0

        activeFocusOnTab: true
        Keys.onSpacePressed: root.confirm()
        Accessible.role: Accessible.Button
        Accessible.name: buttonText.text
        Accessible.onPressAction: root.confirm()

        FocusRing {
            radius: 8
        }

        Image {
            id: buttonImage
            anchors.fill: parent
            source: "qrc:/button@3x.png"
            sourceSize: root.artSize(width, height)
            smooth: true
        }

        Text {
            id: buttonText
            anchors.fill: parent
            text: qsTr("确定")
            font.family: "Arial"
            font.pixelSize: 14
            color: "#333333"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        MouseArea {
            id: confirmArea
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.confirm()
        }
    }
}
