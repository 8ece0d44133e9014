import QtQuick 2.15

// An on/off switch that shows what the controller reports, not the click: toggled() asks for
// the other state, and only the next push changes myChecked.
Rectangle {
    id: root
    width: 38
    height: 20
    radius: height / 2
    color: myChecked ? "#FFCC0D" : "#1C1C1C"

    property bool myChecked: false
    property string accessibleName: ""

    signal toggled()

    activeFocusOnTab: true
    Keys.onSpacePressed: toggled()
    Keys.onReturnPressed: toggled()
    Keys.onEnterPressed: toggled()
    Accessible.role: Accessible.CheckBox
    Accessible.name: accessibleName
    Accessible.checkable: true
    Accessible.checked: myChecked
    Accessible.onToggleAction: toggled()
    Accessible.onPressAction: toggled()

    FocusRing {
        radius: height / 2
    }

    Rectangle {
        y: 1
        x: root.myChecked ? root.width - width - 1 : 1
        width: 18
        height: 18
        radius: width / 2
        color: root.myChecked ? "#FFFFFF" : "#606060"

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
        onClicked: root.toggled()
    }
}
