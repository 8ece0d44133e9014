import QtQuick 2.15

// The ring round a control that has the keyboard focus: drawn a little outside it, so that it
// shows on a filled control as on a bare one. Controls that also take the focus from a click
// show it only for the keyboard (visualFocus).
Rectangle {
    property Item target: parent
    property int gap: 3
    property bool shown: target.visualFocus !== undefined ? target.visualFocus : target.activeFocus

    x: -gap - border.width
    y: -gap - border.width
    width: target.width + 2 * (gap + border.width)
    height: target.height + 2 * (gap + border.width)
    radius: 4
    color: "transparent"
    border.width: 2
    border.color: "#FFCC0D"
    visible: shown
}
