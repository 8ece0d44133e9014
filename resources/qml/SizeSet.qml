import QtQuick 2.15
import QtQuick.Controls 2.15

// Integer slider on a dark ground. curValue follows the slider: a value set from outside moves
// the slider (limited to minsize..maxsize), and every change of the slider's whole-number
// value, by the user or by such a setting, updates curValue and raises qmlSignal().
// The part of the track left of the handle is filled with the accent colour, unless
// trackGradient is given, which then colours the whole track.
Rectangle {
    id: root

    property int minsize: 0
    property int maxsize: 100
    property int curValue: minsize
    property bool handleShadow: false
    property Gradient trackGradient: null

    // What a screen reader says for the slider, as the label beside it.
    property string accessibleName: ""

    signal qmlSignal()

    // Last whole-number value reported, so that sub-step drag movements send nothing; nothing
    // is reported while the control is being built.
    property int reportedValue: 0
    property bool ready: false

    Component.onCompleted: {
        reportedValue = Math.floor(slider.value)
        ready = true
    }

    implicitWidth: 130
    implicitHeight: 26
    radius: 4
    color: "#444444"

    onCurValueChanged: {
        var v = Math.max(minsize, Math.min(maxsize, curValue))
        if (v !== curValue) {
            curValue = v
            return
        }
        if (Math.floor(slider.value) !== v)
            slider.value = v
    }

    Slider {
        id: slider
        anchors.fill: parent
        leftPadding: 9
        rightPadding: 9
        topPadding: 0
        bottomPadding: 0
        from: root.minsize
        to: root.maxsize
        value: root.minsize
        stepSize: 1
        hoverEnabled: true
        Accessible.name: root.accessibleName

        FocusRing {
            target: slider
        }

        onValueChanged: {
            var v = Math.floor(value)
            if (root.curValue !== v)
                root.curValue = v
            if (root.ready && v !== root.reportedValue) {
                root.reportedValue = v
                root.qmlSignal()
            }
        }

        background: Item {
            x: slider.leftPadding
            y: (slider.height - height) / 2
            width: slider.availableWidth
            height: 4

            Rectangle {
                anchors.fill: parent
                radius: 2
                color: "#2A2A2A"
                gradient: root.trackGradient
            }

            Rectangle {
                id: glow
                visible: root.trackGradient === null && (slider.hovered || slider.pressed)
                x: -2
                y: -2
                width: fill.width + 4
                height: 8
                radius: 4
                color: "#FFCC0D"
                opacity: 0.3
            }

            Rectangle {
                id: fill
                visible: root.trackGradient === null
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: "#FFCC0D"
            }
        }

        handle: Item {
            x: slider.leftPadding + slider.visualPosition * slider.availableWidth - width / 2
            y: (slider.height - height) / 2
            width: 12
            height: 12

            Rectangle {
                visible: root.handleShadow
                anchors.centerIn: parent
                width: 18
                height: 18
                radius: 9
                color: "#707070"
                opacity: 0.55
            }

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "#FFFFFF"
                border.width: slider.pressed ? 2 : 0
                border.color: "#FFCC0D"
            }
        }
    }
}
