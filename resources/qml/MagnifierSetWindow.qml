import QtQuick 2.15
import QtQuick.Window 2.15

// Magnifier settings: ring colour (message 4) and size (message 5), previewed as the ring.
Rectangle {
    id: root

    signal qmlSignal_magnifier(int id, int var1, int var2)

    // The preview band and the two slider rows under it.
    width: 206
    height: 146
    color: "transparent"

    Rectangle {
        width: parent.width
        height: 80
        color: "#000000"
    }

    function setvalue(id1, var1, var2) {
        var n = Number(id1)
        if (n === 4)
            colorSlider.curValue = Number(var1)
        else if (n === 5)
            sizeSlider.curValue = Number(var1)
    }

    Image {
        id: preview
        x: 31
        width: 144
        height: 80
        source: "qrc:/toolbackground.png"
        sourceSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio),
                            Math.ceil(height * Screen.devicePixelRatio))
        smooth: true

        Rectangle {
            objectName: "magnifierRing"
            anchors.centerIn: parent
            width: sizeSlider.curValue / 4
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: colorSlider.curColor
        }
    }

    SliderLabel {
        y: 88
        text: qsTr("颜色")
    }

    ColorSet {
        id: colorSlider
        accessibleName: qsTr("颜色")
        objectName: "magnifierColorSlider"
        x: 66
        y: 88
        width: 130
        height: 26
        onQmlSignal: root.qmlSignal_magnifier(4, curValue, 0)
    }

    SliderLabel {
        y: 117
        text: qsTr("大小")
    }

    SizeSet {
        id: sizeSlider
        accessibleName: qsTr("大小")
        x: 66
        y: 117
        width: 130
        height: 26
        minsize: 50
        maxsize: 250
        onQmlSignal: root.qmlSignal_magnifier(5, curValue, 0)
    }
}
