import QtQuick 2.15

// One choice of a pair of exclusive choices: a radio image and a text on a rounded field that
// turns yellow when chosen. A click chooses it; only choosing the other one of its
// exclusiveGroup (an ExclusiveGroup of QtQuick.Controls 1) clears it.
Rectangle {
    id: root

    property string text: ""
    property bool checked: false
    property color frameColor: "#5B5B5B"
    property QtObject exclusiveGroup: null

    signal clicked()

    function activate() {
        root.checked = true
        root.clicked()
    }

    activeFocusOnTab: true
    Keys.onSpacePressed: activate()
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: activate()

    implicitWidth: 226
    implicitHeight: 30
    radius: 3
    color: checked ? "#FFCC0D" : (area.containsMouse ? "#3A3A3C" : "transparent")
    border.width: 1
    border.color: checked ? "#FFCC0D" : frameColor

    onExclusiveGroupChanged: {
        if (exclusiveGroup && typeof exclusiveGroup.bindCheckable === "function")
            exclusiveGroup.bindCheckable(root)
    }

    Image {
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        sourceSize: Qt.size(14, 14)
        source: root.checked ? "qrc:/Radiobox_on.svg" : "qrc:/Radiobox_off.svg"
    }

    Text {
        x: 30
        width: parent.width - 36
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font.family: "Arial"
        font.pixelSize: 12
        color: root.checked ? "#000000" : "#FFFFFF"
        elide: Text.ElideRight
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activate()
    }

    FocusRing {}
}
