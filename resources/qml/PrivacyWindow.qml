import QtQuick 2.15
import QtQuick.Window 2.15

// First-start dialog page: lists the privacy permissions the app needs and reports the
// user's choice through qmlSignal(id, var1): id 1 = confirmed with "never ask again"
// ticked, id 0 = confirmed without it. var1 is always 0.
Rectangle {
    id: root
    width: 494
    height: 300
    color: "transparent"
    border.width: 0

    signal qmlSignal(int id, int var1)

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
        width: 291
        height: 33
        text: qsTr("由于系统隐私要求，请授权以下权限")
        font.family: "Arial"
        font.pixelSize: 14
        font.bold: true
        color: "#ffffff"
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }

    Image {
        id: listFrame
        x: 20
        y: 86
        width: 454
        height: 122
        source: "qrc:/pri_frame@3x.png"
        sourceSize: root.artSize(width, height)
        smooth: true
    }

    Image {
        id: row1Icon
        x: 31
        y: 93
        width: 18
        height: 18
        source: "qrc:/Auxiliary Function@3x.png"
        sourceSize: root.artSize(width, height)
        smooth: true
    }

    Text {
        id: row1Text
        x: 59
        y: 97
        width: 100
        height: 10
        text: qsTr("辅助功能")
        font.family: "Arial"
        font.pixelSize: 10
        color: "#ffffff"
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    Image {
        id: row2Icon
        x: 31
        y: 123
        width: 18
        height: 18
        source: "qrc:/Input Monitoring@3x.png"
        sourceSize: root.artSize(width, height)
        smooth: true
    }

    Text {
        id: row2Text
        x: 59
        y: 127
        width: 100
        height: 10
        text: qsTr("输入监听")
        font.family: "Arial"
        font.pixelSize: 10
        color: "#ffffff"
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    Image {
        id: row3Icon
        x: 31
        y: 153
        width: 18
        height: 18
        source: "qrc:/Full Disk Access@3x.png"
        sourceSize: root.artSize(width, height)
        smooth: true
    }

    Text {
        id: row3Text
        x: 59
        y: 157
        width: 100
        height: 10
        text: qsTr("完全磁盘访问权限")
        font.family: "Arial"
        font.pixelSize: 10
        color: "#ffffff"
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    Image {
        id: row4Icon
        x: 31
        y: 183
        width: 18
        height: 18
        source: "qrc:/Screen Recording@3x.png"
        sourceSize: root.artSize(width, height)
        smooth: true
    }

    Text {
        id: row4Text
        x: 59
        y: 187
        width: 100
        height: 10
        text: qsTr("屏幕录制")
        font.family: "Arial"
        font.pixelSize: 10
        color: "#ffffff"
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    Text {
        id: note
        x: 20
        y: 218
        width: 250
        height: 13
        text: qsTr("重新安装需重新授权")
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
            onClicked: root.qmlSignal(tickBox.mycheck ? 1 : 0, 0)
        }
    }
}
