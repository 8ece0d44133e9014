import QtQuick 2.15
import QtQuick.Controls 2.15

// Tool check box whose indicator is the whole box: outlined white when clear, tinted and
// outlined in the accent colour when ticked.
CheckBox {
    id: control

    property int fontSize: 10
    property string fontFamily: "Arial"
    property color fontColor: "#FFFFFF"
    property color secfontColor: "#FFCC0D"
    property color backColor: "transparent"
    property color secbackColor: "#FFCC0D"
    // Ticked text on the accent fill; the accent colour itself would not stand out from it.
    property color tickedFontColor: "#000000"

    implicitWidth: 50
    implicitHeight: 26
    padding: 0
    spacing: 0
    hoverEnabled: true

    indicator: Rectangle {
        width: control.width
        height: control.height
        radius: 4
        border.width: 1
        border.color: control.checked ? control.secfontColor : control.fontColor
        color: control.checked ? control.secbackColor
                               : (control.hovered ? "#1AFFFFFF" : control.backColor)
    }

    contentItem: Text {
        text: control.text
        font.family: control.fontFamily
        // Pixel size: the English names have to fit the 50 px boxes.
        font.pixelSize: control.fontSize
        color: control.checked ? control.tickedFontColor : control.fontColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    FocusRing {}
}
