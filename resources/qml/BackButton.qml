import QtQuick 2.15

// Round back arrow of the settings, help and key-test pages.
Image {
    id: root

    signal clicked()

    function activate() {
        root.clicked()
    }

    activeFocusOnTab: true
    Keys.onSpacePressed: activate()
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("返回")
    Accessible.onPressAction: activate()

    width: 32
    height: 32
    source: "qrc:/icon_back.svg"
    sourceSize: Qt.size(width, height)
    opacity: area.containsMouse ? 1.0 : 0.85

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activate()
    }

    FocusRing {
        radius: width / 2
    }
}
