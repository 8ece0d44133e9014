.pragma library

// The size to ask an Image for so that artwork shipped at one, two and three times its shown
// size ("name.png", "name@2x.png", "name@3x.png") is decoded at just the screen's pixels. Qt
// picks the file for the screen's pixel ratio (rounded up, at most the largest file there is)
// and decodes it at sourceSize times that file's ratio: at a whole ratio the file is used as
// it is, at another one it is scaled down once, from the next larger file.
function sourceSize(width, height, screenRatio, largestRatio) {
    var fileRatio = Math.min(Math.max(Math.ceil(screenRatio), 1), largestRatio)
    return Qt.size(Math.ceil(width * screenRatio / fileRatio),
                   Math.ceil(height * screenRatio / fileRatio))
}
