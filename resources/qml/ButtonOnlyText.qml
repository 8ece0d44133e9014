import QtQuick 2.15

// Text-only push button that stays down once clicked. Checked it is filled with the accent
// colour and shows black text; unchecked it shows backgroundColor and textColor.
// exclusiveGroup takes an ExclusiveGroup (QtQuick.Controls 1): the group unchecks the
// previously checked member whenever this one becomes checked.
Rectangle {
    id: root

    property string text: ""
    property bool checked: false
    property color frameColor: "#5B5B5B"
    property color backgroundColor: "transparent"
    property color textColor: "#FFFFFF"
    property int fonsizecont: 14
    property string fontFamily: "Arial"
    property QtObject exclusiveGroup: null

    readonly property color accentColor: "#FFCC0D"
    readonly property bool hovered: area.containsMouse

    signal clicked()

    function activate() {
        root.checked = true
        root.clicked()
    }

    activeFocusOnTab: true
    Keys.onSpacePressed: activate()
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: activate()

    implicitWidth: 100
    implicitHeight: 30
    radius: 3
    color: checked ? accentColor : (hovered ? Qt.tint(backgroundColor, "#12FFFFFF") : backgroundColor)
    border.width: 1
    border.color: checked ? accentColor : (hovered ? "#8A8A8A" : frameColor)

    onExclusiveGroupChanged: {
        if (exclusiveGroup && typeof exclusiveGroup.bindCheckable === "function")
            exclusiveGroup.bindCheckable(root)
    }

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        text: root.text
        font.family: root.fontFamily
        font.pixelSize: root.fonsizecont
        color: root.checked ? "#000000" : root.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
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
