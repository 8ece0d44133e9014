import QtQuick 2.15

// One topic of the help page: a bold title, its body text, and an optional red note
// directly under the body. y is the title's top; bodyY the body's top, both in page
// coordinates.
Item {
    id: root

    property string title: ""
    property string body: ""
    property string note: ""
    property int bodyY: y + 34
    property int bodyWidth: 600

    x: 210
    width: 600
    height: bodyText.y + bodyText.height + (noteText.visible ? noteText.height : 0)

    Text {
        width: root.width
        text: root.title
        font.family: "Arial"
        font.pixelSize: 18
        font.bold: true
        color: "#FFFFFF"
    }

    // Word wrap falls back to breaking anywhere, so long Chinese lines break between any two
    // characters and English lines between words.
    Text {
        id: bodyText
        y: root.bodyY - root.y
        width: root.bodyWidth
        text: root.body
        font.family: "Arial"
        font.pixelSize: 12
        lineHeight: 1.25
        color: "#FFFFFF"
        wrapMode: Text.Wrap
    }

    Text {
        id: noteText
        anchors.top: bodyText.bottom
        width: root.bodyWidth
        visible: root.note !== ""
        text: root.note
        font.family: "Arial"
        font.pixelSize: 10
        color: "#FF6666"
        wrapMode: Text.Wrap
    }
}
