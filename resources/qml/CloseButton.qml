import QtQuick 2.15
import QtQuick.Window 2.15

// 14 x 14 close cross of the pages' top right corner; it reacts a few pixels beyond the
// cross so that it is easy to hit.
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
    Accessible.name: qsTr("关闭")
    Accessible.onPressAction: activate()

    width: 14
    height: 14
    source: "qrc:/icon-X.png"
    // A PNG without an "@Nx" name is decoded at exactly sourceSize pixels.
    sourceSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio), Math.ceil(height * Screen.devicePixelRatio))
    opacity: area.containsMouse ? 1.0 : 0.8

    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -8
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activate()
    }

    FocusRing {
        radius: width / 2
    }
}
