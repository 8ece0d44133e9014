import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

// Dark drop-down list: a rounded field with the current text and an arrow, and a list that
// opens under the field with the hovered row in the accent colour.
ComboBox {
    id: control

    property color fillColor: "#1C1C1C"
    property color borderColor: "#1C1C1C"
    property color selectFillColor: "#FFCC0D"
    property color fontNameColor: "#FFFFFF"
    property color fontCoverColor: "#000000"
    property url icondown: "qrc:/icon-down@3x.png"
    property url iconup: "qrc:/icon-up@3x.png"

    readonly property int rowHeight: 26

    implicitWidth: 207
    implicitHeight: 26
    font.family: "Arial"
    font.pixelSize: 10
    leftPadding: 10
    rightPadding: 10 + arrow.width + 6
    hoverEnabled: true

    background: Rectangle {
        radius: 5
        color: control.fillColor
        border.width: 1
        border.color: control.popup.visible || control.hovered ? "#5B5B5B" : control.borderColor
    }

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: control.fontNameColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Image {
        id: arrow
        x: control.width - width - 10
        y: (control.height - height) / 2
        width: 12
        height: 12
        // An "@3x" file is decoded at sourceSize * 3 device pixels.
        sourceSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio / 3),
                            Math.ceil(height * Screen.devicePixelRatio / 3))
        source: control.popup.visible ? control.iconup : control.icondown
        smooth: true
    }

    delegate: ItemDelegate {
        id: row
        width: control.width - 2
        height: control.rowHeight
        padding: 0
        leftPadding: 9
        highlighted: control.highlightedIndex === index
        hoverEnabled: true

        contentItem: Text {
            text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole]
                                                                   : model[control.textRole])
                                   : modelData
            font: control.font
            color: row.highlighted ? control.fontCoverColor
                                   : (control.currentIndex === index ? control.selectFillColor
                                                                     : control.fontNameColor)
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: row.highlighted ? control.selectFillColor : "transparent"
            radius: 3
        }
    }

    FocusRing {}

    popup: Popup {
        y: control.height + 2
        width: control.width
        implicitHeight: contentItem.implicitHeight + 2
        padding: 1

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }

        background: Rectangle {
            radius: 5
            color: control.fillColor
            border.width: 1
            border.color: "#5B5B5B"
        }
    }
}
