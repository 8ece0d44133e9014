import QtQuick 2.15

// Colour slider over the colour value scale 0..maxsize. curColor is the colour of curValue as
// the overlays draw it (the host's colorScale), and the track is drawn from the same scale, so
// every point of it shows the colour the handle sets there.
SizeSet {
    id: root

    readonly property bool scaleKnown: typeof colorScale !== "undefined" && colorScale !== null
    property color curColor: scaleKnown ? colorScale.color(curValue) : "#000000"

    minsize: 0
    maxsize: 1275

    trackGradient: Gradient {
        id: scaleGradient
        orientation: Gradient.Horizontal
    }

    Component {
        id: stopMaker
        GradientStop {}
    }

    Component.onCompleted: {
        if (!scaleKnown)
            return
        var made = []
        var stops = colorScale.stops(maxsize)
        for (var i = 0; i < stops.length; ++i)
            made.push(stopMaker.createObject(scaleGradient,
                                             { position: stops[i].position, color: stops[i].color }))
        scaleGradient.stops = made
    }
}
