import QtQuick 2.15
import QtQuick.Window 2.15

// Image button that toggles on each click. style 0 is the arrow marker beside a pen key
// (direction 0 points left, 1 right; it turns yellow while checked), style 1 the settings
// icon, style 2 the help icon. exclusiveGroup takes an ExclusiveGroup (QtQuick.Controls 1).
Item {
    id: root

    property int direction: 0
    property int style: 0
    property bool checked: false
    property QtObject exclusiveGroup: null
    // What a screen reader says for the icon.
    property string accessibleName: ""

    signal clicked()

    function activate() {
        root.checked = !root.checked
        root.clicked()
    }

    activeFocusOnTab: true
    Keys.onSpacePressed: activate()
    Keys.onReturnPressed: activate()
    Keys.onEnterPressed: activate()
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.checkable: style === 0
    Accessible.checked: checked
    Accessible.onPressAction: activate()

    // Logical size of each image; the files hold three (or, for help, two) pixels per point.
    readonly property size iconSize: style === 1 ? Qt.size(18, 18)
                                                 : (style === 2 ? Qt.size(20, 20) : Qt.size(24, 24))
    readonly property int pixelsPerPoint: style === 2 ? 2 : 3

    implicitWidth: iconSize.width
    implicitHeight: iconSize.height

    onExclusiveGroupChanged: {
        if (exclusiveGroup && typeof exclusiveGroup.bindCheckable === "function")
            exclusiveGroup.bindCheckable(root)
    }

    function imageSource() {
        if (style === 1)
            return "qrc:/icon-setting@3x.png"
        if (style === 2)
            return "qrc:/icon_help@2x.png"
        var side = direction === 1 ? "right" : "left"
        return "qrc:/icon-" + side + (checked ? "-selected" : "") + "@3x.png"
    }

    Image {
        id: icon
        anchors.centerIn: parent
        width: root.iconSize.width
        height: root.iconSize.height
        source: root.imageSource()
        // A file named "@Nx" is decoded at sourceSize * N pixels: ask for just the pixels shown.
        sourceSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio / root.pixelsPerPoint),
                            Math.ceil(height * Screen.devicePixelRatio / root.pixelsPerPoint))
        smooth: true
        opacity: root.style === 0 || area.containsMouse ? 1.0 : 0.85
        scale: area.pressed ? 0.92 : (area.containsMouse && root.style === 0 ? 1.1 : 1.0)

        Behavior on scale {
            NumberAnimation { duration: 90 }
        }
    }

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
