import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 1.4 as Legacy

// Settings page: interface language, start at login, the about panel, and a way to quit the
// program for desktops without a tray. Choices go to the controller as named messages; the
// controller pushes the stored values back through setvalue().
Rectangle {
    id: root
    width: 999
    height: 650
    color: "#333333"

    readonly property string webAddress: "https://www.tavrio.com"
    // The session the program found at start and what it uses there (wayland, desktop, xwayland,
    // input, pictures); empty until the program fills it in.
    property var platformFacts: ({})

    signal qmlSetWin(string pagename, string var1, string var2)
    signal qmlSignal(int x, int y, int statrx, int starty)

    // The page takes the keys that no control takes: Escape goes back to the main page.
    focus: true
    Keys.onEscapePressed: root.qmlSetWin("MainWindow", "0", "0")

    // A PNG without an "@Nx" name is decoded at exactly sourceSize pixels.
    function pixels(w, h) {
        return Qt.size(Math.ceil(w * Screen.devicePixelRatio), Math.ceil(h * Screen.devicePixelRatio))
    }

    function sessionLine(facts) {
        if (facts.wayland === undefined)
            return ""
        if (!facts.wayland)
            return qsTr("会话：X11")
        var desktop = facts.desktop ? facts.desktop : qsTr("其他桌面")
        return (facts.xwayland ? qsTr("会话：Wayland（%1），窗口经由 Xwayland")
                               : qsTr("会话：Wayland（%1），没有 Xwayland，使用原生窗口")).arg(desktop)
    }

    function mechanismLine(facts) {
        if (facts.wayland === undefined)
            return ""
        return qsTr("按键与点击：%1；屏幕画面：%2").arg(facts.input ? facts.input : qsTr("无"))
                                                .arg(facts.pictures)
    }

    function setvalue(id1, var1, var2) {
        var name = String(id1)
        if (name === "set_language") {
            // Every language value but 0 selects the English catalogue, so it shows as English.
            languageBox.currentIndex = Number(var1) === 0 ? 0 : 1
        } else if (name === "set_autostart") {
            var on = Number(var1)
            autoStartSwitch.myChecked = !isNaN(on) && on !== 0
            var problem = Number(var2)
            autoStartProblem.problem = isNaN(problem) ? 0 : problem
        }
    }

    Image {
        id: background
        anchors.fill: parent
        source: "qrc:/bg_help.png"
        sourceSize: root.pixels(width, height)
    }

    HeaderDragArea {
        onDragged: root.qmlSignal(dx, dy, 0, 0)
    }

    Text {
        id: title
        x: 30
        y: 30
        text: qsTr("设置")
        font.family: "Arial"
        font.pixelSize: 22
        font.bold: true
        color: "#FFFFFF"
    }

    CloseButton {
        objectName: "closeButton"
        x: 955
        y: 34
        onClicked: root.qmlSetWin("Exit", "0", "0")
    }

    Legacy.ExclusiveGroup {
        id: menuGroup
    }

    ButtonOnlyText {
        id: generalButton
        objectName: "generalButton"
        x: 35
        y: 265
        width: 220
        height: 36
        text: qsTr("通用设置")
        fonsizecont: 14
        frameColor: "transparent"
        checked: true
        exclusiveGroup: menuGroup
    }

    ButtonOnlyText {
        id: aboutButton
        objectName: "aboutButton"
        x: 35
        y: 315
        width: 220
        height: 36
        text: qsTr("关于我们")
        fonsizecont: 14
        frameColor: "transparent"
        exclusiveGroup: menuGroup
    }

    Rectangle {
        id: divider
        x: 290
        y: 80
        width: 1
        height: 490
        color: "#606060"
    }

    Item {
        id: generalPanel
        objectName: "generalPanel"
        anchors.fill: parent
        visible: generalButton.checked

        Text {
            x: 340
            y: 166
            width: 200
            height: 25
            text: qsTr("语言")
            font.family: "Arial"
            font.pixelSize: 13
            color: "#FFFFFF"
            verticalAlignment: Text.AlignVCenter
        }

        ComboxControl {
            id: languageBox
            objectName: "languageBox"
            x: 575
            y: 161
            width: 240
            height: 30
            font.pixelSize: 12
            model: [qsTr("简体中文"), qsTr("英语")]
            currentIndex: 0

            // Re-translating the page rebuilds the item list, which resets the index; while
            // the guard is closed the index the user chose is put back instead of being sent.
            property bool canChangeIndex: true
            property int oldIndex: 0

            onCurrentIndexChanged: {
                if (canChangeIndex) {
                    canChangeIndex = false
                    oldIndex = currentIndex
                    root.qmlSetWin("set_language", String(currentIndex), "0")
                    languageGuard.start()
                } else if (currentIndex !== oldIndex) {
                    currentIndex = oldIndex
                }
            }

            Timer {
                id: languageGuard
                interval: 100
                repeat: false
                triggeredOnStart: true
                onTriggered: languageBox.canChangeIndex = true
            }
        }

        Text {
            x: 340
            y: 230
            width: 200
            height: 25
            text: qsTr("开机自启动")
            font.family: "Arial"
            font.pixelSize: 13
            color: "#FFFFFF"
            verticalAlignment: Text.AlignVCenter
        }

        // Shows what the controller reports, not the click: only the push after the login
        // entry was written or removed changes myChecked.
        Rectangle {
            id: autoStartSwitch
            objectName: "autoStartSwitch"
            x: 770
            y: 230
            width: 38
            height: 20
            radius: height / 2
            color: myChecked ? "#FFCC0D" : "#1C1C1C"

            property bool myChecked: false

            function toggle() {
                root.qmlSetWin("set_autostart", myChecked ? "false" : "true", "0")
            }

            activeFocusOnTab: true
            Keys.onSpacePressed: toggle()
            Keys.onReturnPressed: toggle()
            Keys.onEnterPressed: toggle()
            Accessible.role: Accessible.CheckBox
            Accessible.name: qsTr("开机自启动")
            Accessible.checkable: true
            Accessible.checked: myChecked
            Accessible.onToggleAction: toggle()
            Accessible.onPressAction: toggle()

            FocusRing {
                radius: height / 2
            }

            Rectangle {
                id: knob
                y: 1
                x: autoStartSwitch.myChecked ? autoStartSwitch.width - width - 1 : 1
                width: 18
                height: 18
                radius: width / 2
                color: autoStartSwitch.myChecked ? "#FFFFFF" : "#606060"

                Behavior on x {
                    NumberAnimation {
                        duration: 120
                        easing.type: Easing.OutCubic
                    }
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: autoStartSwitch.toggle()
            }
        }

        // Why the switch did not follow the last click: 1 the program's path cannot go into a
        // login entry, 2 the entry could not be written, 3 it could not be removed.
        Text {
            id: autoStartProblem
            objectName: "autoStartProblem"
            property int problem: 0
            x: 340
            y: 262
            width: 475
            visible: problem !== 0
            text: problem === 1 ? qsTr("此程序所在文件夹的名称含有启动项无法记录的字符（如制表符或换行符），因此无法开机自启动。")
                : problem === 2 ? qsTr("无法写入开机启动项，请检查配置文件夹中 autostart 文件夹的权限。")
                : problem === 3 ? qsTr("无法删除开机启动项，请检查配置文件夹中 autostart 文件夹的权限。")
                : ""
            font.family: "Arial"
            font.pixelSize: 12
            color: "#FF8A8A"
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: aboutPanel
        objectName: "aboutPanel"
        anchors.fill: parent
        visible: aboutButton.checked

        Image {
            x: 604
            y: 150
            width: 80
            height: 80
            source: "qrc:/appicon.png"
            sourceSize: root.pixels(width, height)
            smooth: true
        }

        Text {
            x: 544
            y: 250
            width: 200
            height: 30
            text: qsTr("Tavrio")
            font.family: "Arial"
            font.pixelSize: 16
            color: "#FFFFFF"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        Text {
            objectName: "versionText"
            x: 544
            y: 282
            width: 200
            height: 30
            // The version the build defines, which the application carries.
            text: qsTr("当前版本:") + Qt.application.version
            font.family: "Arial"
            font.pixelSize: 14
            color: "#FFFFFF"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        Text {
            objectName: "sessionText"
            x: 344
            y: 330
            width: 600
            height: 20
            text: root.sessionLine(root.platformFacts)
            font.family: "Arial"
            font.pixelSize: 12
            color: "#A6A6A6"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        Text {
            objectName: "mechanismText"
            x: 344
            y: 352
            width: 600
            height: 20
            text: root.mechanismLine(root.platformFacts)
            font.family: "Arial"
            font.pixelSize: 12
            color: "#A6A6A6"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        Text {
            id: webLink
            x: 544
            y: 470
            width: 200
            height: 30
            text: qsTr("进入官网")
            font.family: "Arial"
            font.pixelSize: 10
            font.bold: true
            font.underline: true
            color: linkArea.containsMouse ? "#FFDB4D" : "#FFCC0D"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter

            activeFocusOnTab: true
            Keys.onSpacePressed: Qt.openUrlExternally(root.webAddress)
            Keys.onReturnPressed: Qt.openUrlExternally(root.webAddress)
            Keys.onEnterPressed: Qt.openUrlExternally(root.webAddress)
            Accessible.role: Accessible.Link
            Accessible.name: text
            Accessible.onPressAction: Qt.openUrlExternally(root.webAddress)

            MouseArea {
                id: linkArea
                anchors.centerIn: parent
                width: webLink.contentWidth + 16
                height: parent.height
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: Qt.openUrlExternally(root.webAddress)

                FocusRing {
                    shown: webLink.activeFocus
                }
            }
        }

        Text {
            objectName: "licenceText"
            x: 444
            y: 500
            width: 400
            height: 30
            text: qsTr("© 2026 Tavrio 开发者。自由软件，依据 GNU 通用公共许可证第 3 版或更高版本发布，不提供任何担保。")
            font.family: "Arial"
            font.pixelSize: 10
            color: "#A6A6A6"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // Not one of the menu: it acts at once and never stays checked. After the panels, so that
    // Tab reaches it after their controls.
    ButtonOnlyText {
        id: quitButton
        objectName: "quitButton"
        x: 35
        y: 520
        width: 220
        height: 36
        text: qsTr("退出 Tavrio")
        fonsizecont: 14
        onClicked: {
            checked = false
            root.qmlSetWin("Quit", "0", "0")
        }
    }

    BackButton {
        objectName: "backButton"
        x: 30
        y: 594
        onClicked: root.qmlSetWin("MainWindow", "0", "0")
    }
}
