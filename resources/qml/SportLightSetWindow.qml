import QtQuick 2.15
import QtQuick.Window 2.15

// Spotlight settings: veil opacity (message 2) and size (message 3), previewed as a black veil
// over the picture with a clear round window in the middle.
Rectangle {
    id: root

    signal qmlSignal_spo(int id, int var1, int var2)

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
        if (n === 2)
            levelSlider.curValue = Number(var1)
        else if (n === 3)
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
        clip: true

        // The veil is the border of a circle whose hole is the lit window; the border is wide
        // enough to cover the whole preview from its centre.
        Rectangle {
            objectName: "spotlightVeil"
            readonly property real hole: sizeSlider.curValue / 3.5
            readonly property real veil: 100
            anchors.centerIn: parent
            width: hole + 2 * veil
            height: width
            radius: width / 2
            color: "transparent"
            border.width: veil
            border.color: "#000000"
            opacity: levelSlider.curValue / 255
        }
    }

    SliderLabel {
        y: 88
        text: qsTr("透明度")
    }

    LightLevelSet {
        id: levelSlider
        accessibleName: qsTr("透明度")
        x: 66
        y: 88
        width: 130
        height: 26
        minsize: 80
        maxsize: 255
        onQmlSignal: root.qmlSignal_spo(2, curValue, 0)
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
        onQmlSignal: root.qmlSignal_spo(3, curValue, 0)
    }
}
