#pragma once

#include "overlays/tooloverlay.h"

class QMouseEvent;

// The spotlight: the screen under a dark veil, with a clear disc around the pointer; the screen
// is a frozen picture, or the live one seen through the window where a compositor blends it.
class Spolight2 : public ToolOverlay {
    Q_OBJECT
public:
    explicit Spolight2(QWidget* parent = nullptr, const QRect& screenArea = primaryScreenGeometry(),
                       const IOverlayWindows& windows = CNullOverlayWindows::shared());

    void SetMousePress(bool on);
    // Unveiled, it shows nothing at all (over another monitor than the tool's, to hear the
    // pointer there); veiled as the settings say by default.
    void setVeiled(bool on) { veiled = on; }

    // Where the lit disc comes from and goes, for the pointer p (window coordinates), radius r
    // and pixel scale k: the source square in picture pixels clipped to the picture, the disc
    // inside that copy, and the layer position the copy is drawn at.
    struct Geometry {
        QRect source;
        QRect disc;
        int discRadius = 0;
        QPoint drawAt;
    };
    static Geometry frameGeometry(QPoint p, int r, int k, QSize picturePixels, QSize screenSize);
    // The disc, cut out of the picture, as drawn on the layer.
    static QImage litDisc(const QPixmap& picture, const Geometry& g);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    QVector<int> frameInputs() const override;
    bool changesWholeLayer(const QVector<int>& before, const QVector<int>& now) const override;
    QRect prepareFrame() override;
    void paintFrame(QPainter& painter) override;
    void finishExit() override;

private:
    int radius() const;
    int veilAlpha() const;

    bool veiled = true;
    QImage disc;
    QPoint discAt;
    // Over the live screen: the square whose disc is left clear.
    QRect hole;
};
