import QtQuick 2.15
import QtQuick.Window 2.15

// Help page: three fixed topics on connecting, pairing and changing the pen tip.
Rectangle {
    id: root
    width: 999
    height: 650
    color: "#333333"

    signal qmlHelpWin(string pagename, string var1, string var2)
    signal qmlSignal(int x, int y, int statrx, int starty)

    // Escape goes back to the main page.
    focus: true
    Keys.onEscapePressed: root.qmlHelpWin("MainWindow", "0", "0")

    // A PNG without an "@Nx" name is decoded at exactly sourceSize pixels.
    function pixels(w, h) {
        return Qt.size(Math.ceil(w * Screen.devicePixelRatio), Math.ceil(h * Screen.devicePixelRatio))
    }

    Image {
        anchors.fill: parent
        source: "qrc:/bg_help.png"
        sourceSize: root.pixels(width, height)
    }

    HeaderDragArea {
        onDragged: root.qmlSignal(dx, dy, 0, 0)
    }

    Text {
        x: 30
        y: 30
        text: qsTr("帮助")
        font.family: "Arial"
        font.pixelSize: 22
        font.bold: true
        color: "#FFFFFF"
    }

    CloseButton {
        objectName: "closeButton"
        x: 955
        y: 34
        onClicked: root.qmlHelpWin("Exit", "0", "0")
    }

    HelpTopic {
        y: 139
        bodyY: 173
        title: qsTr("如何连接")
        body: qsTr("1、将USB线与智能笔底座连接后，将USB线插入电脑的任意一个USB接口；") + "\n"
              + qsTr("2、将智能笔底座贴膜撕开，粘贴于液晶左侧边框合适的位置。") + "\n"
              + qsTr("3、单击Tavrio按键即可使用。") + "\n"
              + qsTr("4、笔可在 X11 会话和带 Xwayland 的 Wayland 会话中使用；Wayland 会话需要软件包安装的 udev 规则。")
    }

    HelpTopic {
        id: pairTopic
        y: 273
        bodyY: 307
        title: qsTr("如何配对")
        body: qsTr("1、准备任意一台带USB接口的电脑，操作系统不限。") + "\n"
              + qsTr("2、将USB线与智能笔底座连接。") + "\n"
              + qsTr("3、同时按住 Tavrio 的 Key1 和 Key3，然后将USB线插入电脑的 USB 接口") + "\n"
              + qsTr("4、屏幕显示鼠标快速上下移动。松开按键，再同时按住 Tavrio 的 Key1 和 Key4，屏幕显示鼠标画圈，即为配对成功。")
        note: qsTr("*智能笔与接收器出厂默认已配对")
    }

    HelpTopic {
        y: 463
        bodyY: 497
        bodyWidth: 390
        title: qsTr("如何换笔头")
        body: qsTr("用手指捏住笔头，逆时针旋转以旋出旧笔头，再用新笔头替换。")
    }

    Image {
        x: 610
        y: 457
        width: 141
        height: 74
        source: "qrc:/imghelp_show.svg"
        sourceSize: Qt.size(width, height)
    }

    BackButton {
        objectName: "backButton"
        x: 30
        y: 594
        onClicked: root.qmlHelpWin("MainWindow", "0", "0")
    }
}
