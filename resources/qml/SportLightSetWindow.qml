import QtQuick 2.15
import QtQuick.Window 2.15

// Spotlight settings: veil opacity (message 2) and size (message 3), previewed as a black veil
// over the picture with a clear round window in the middle, and whether the veil covers every
// monitor (message 23).
Rectangle {
    id: root

    signal qmlSignal_spo(int id, int var1, int var2)

    // The preview band, the two slider rows and the switch row under it.
    width: 206
    height: 174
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
        else if (n === 23)
            allScreensSwitch.myChecked = Number(var1) === 1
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

    Text {
        x: 10
        y: 146
        width: allScreensSwitch.x - x - 6
        height: 26
        text: qsTr("遮暗所有显示器")
        font.family: "Arial"
        font.pixelSize: 10
        color: "#FFFFFF"
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    // The page's own message sets it (the main page applies its messages first).
    ToggleSwitch {
        id: allScreensSwitch
        objectName: "spotlightAllScreensSwitch"
        x: 158
        y: 149
        accessibleName: qsTr("遮暗所有显示器")
        onToggled: root.qmlSignal_spo(23, myChecked ? 0 : 1, 0)
    }
}
