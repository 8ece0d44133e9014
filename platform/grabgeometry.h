#pragma once

#include <QImage>
#include <QRect>

// Where the primary screen lies in a picture of the whole desktop.
namespace GrabGeometry {

// The part of desktopPicture (all screens, covering desktop; both rectangles in global logical
// coordinates) that shows area, at the picture's own scale; a null image when area does not lie
// inside the picture.
QImage crop(const QImage& desktopPicture, const QRect& desktop, const QRect& area);

} // namespace GrabGeometry
