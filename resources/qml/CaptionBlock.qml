import QtQuick 2.15

// What a pen key does, beside its marker: a bold title and the lines under it. Right-aligned
// blocks keep their lines' right edges at the block's right edge.
Column {
    id: root

    property string title: ""
    property bool rightAligned: false
    default property alias lines: body.data

    // Up to the pen's body on either side, so that the longer English lines fit.
    width: 160
    spacing: 7

    Text {
        width: root.width
        text: root.title
        font.family: "Arial"
        font.pixelSize: 14
        font.bold: true
        color: "#FFFFFF"
        horizontalAlignment: root.rightAligned ? Text.AlignRight : Text.AlignLeft
    }

    Column {
        id: body
        width: root.width
        spacing: 0
    }
}
