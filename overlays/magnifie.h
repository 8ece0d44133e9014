#pragma once

#include <QColor>

#include "overlays/tooloverlay.h"

class QMouseEvent;

// The magnifier: a ringed lens at the pointer showing the frozen screen 1.25 times larger.
class Magnifie : public ToolOverlay {
    Q_OBJECT
public:
    explicit Magnifie(QWidget* parent = nullptr, const QRect& screenArea = primaryScreenGeometry(),
                      const IOverlayWindows& windows = CNullOverlayWindows::shared());

    // The argument is not used: opening the magnifier always presses it.
    void SetMousePress(bool);
    QColor ring() const { return ringColor; }
    bool needsFrozenPicture() const override { return true; }

    // The lens for the pointer p (window coordinates), lens radius s and pixel scale k: the
    // source square in picture pixels clipped to the picture, the disc inside that copy, the
    // size of the magnified copy and where it is drawn on the layer.
    struct Geometry {
        int half = 0; // half side of the source square
        int side = 0; // side of the source square
        QRect source;
        QRect disc;
        int discRadius = 0;
        QSize lensPixels;
        QPoint drawAt;
    };
    static Geometry frameGeometry(QPoint p, int s, int k, QSize picturePixels);
    static QImage lensOf(const QPixmap& picture, const Geometry& g);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QVector<int> frameInputs() const override;
    QRect prepareFrame() override;
    void paintFrame(QPainter& painter) override;
    void finishExit() override;

private:
    int lensRadius() const;

    QImage lens;
    QPoint lensAt;
    QColor ringColor;
};
