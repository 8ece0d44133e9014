import QtQuick 2.15

// One key row of the key-test page: a dashed leader line, the key's name and a box with the
// kind of press. The row is lit while its one-second timer runs.
Item {
    id: root

    property color defaultLineColor: "gray"
    property color dynamicLineColor: "red"
    property string defaultTextCap: ""
    property string dynamicTextCap: ""
    property string defaultTextKey: ""
    property string dynamicTextKey: ""
    property color bgcolor: "#1C1C1C"
    property color defaultlblcolor: "#AAAAAA"
    property color dynamiclblcolor: "#FFFFFF"

    readonly property bool lit: holdTimer.running

    signal timerTriggered()
    signal imgShowed()

    // A press while the row is lit keeps the running timer, so the row goes dark one second
    // after the first of several quick presses.
    function startTimer() {
        if (!holdTimer.running)
            holdTimer.start()
        line.requestPaint()
        imgShowed()
    }

    function resetProperties() {
        holdTimer.stop()
        line.requestPaint()
    }

    width: 300
    height: 26
    onLitChanged: line.requestPaint()

    Timer {
        id: holdTimer
        interval: 1000
        repeat: false
        onTriggered: root.timerTriggered()
    }

    Canvas {
        id: line
        width: 92
        height: root.height

        onPaint: {
            var ctx = getContext("2d")
            ctx.clearRect(0, 0, width, height)
            ctx.fillStyle = root.lit ? root.dynamicLineColor : root.defaultLineColor
            var y = Math.floor(height / 2)
            for (var x = 0; x < width; x += 6)
                ctx.fillRect(x, y, Math.min(3, width - x), 1)
        }
    }

    Text {
        x: 100
        width: 75
        height: root.height
        text: root.lit ? root.dynamicTextCap : root.defaultTextCap
        font.family: "Arial"
        font.pixelSize: 14
        color: root.lit ? root.dynamiclblcolor : root.defaultlblcolor
        verticalAlignment: Text.AlignVCenter
    }

    Rectangle {
        x: 170
        width: 130
        height: root.height
        radius: 3
        color: root.bgcolor

        Text {
            anchors.fill: parent
            text: root.lit ? root.dynamicTextKey : root.defaultTextKey
            font.family: "Arial"
            font.pixelSize: 14
            color: "#FFFFFF"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
