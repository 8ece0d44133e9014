import QtQuick 2.15

// The band across the top of a page by which the user drags the whole window. Placed under the
// page's own controls, which keep their clicks; moves leave as offsets (dragged), which the page
// sends as its move message.
MouseArea {
    id: root

    signal dragged(int dx, int dy)

    property point pressPoint: Qt.point(0, 0)

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: 70
    acceptedButtons: Qt.LeftButton

    onPressed: pressPoint = Qt.point(mouse.x, mouse.y)
    // The window moves under the pointer, so the press point stays where it was grabbed.
    onPositionChanged: {
        var dx = Math.round(mouse.x - pressPoint.x)
        var dy = Math.round(mouse.y - pressPoint.y)
        if (dx !== 0 || dy !== 0)
            dragged(dx, dy)
    }
}
