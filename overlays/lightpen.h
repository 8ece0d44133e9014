#pragma once

#include <QColor>

#include "overlays/tooloverlay.h"

class QCloseEvent;
class QMouseEvent;

// The laser dot: a solid coloured disc at the pointer over the frozen screen.
class LightPen : public ToolOverlay {
    Q_OBJECT
public:
    explicit LightPen(QWidget* parent = nullptr, const QRect& screenArea = primaryScreenGeometry(),
                      const IOverlayWindows& windows = CNullOverlayWindows::shared());

    // The argument is not used: opening the laser dot always presses it.
    void SetMousePress(bool);
    QColor dot() const { return dotColor; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    QVector<int> frameInputs() const override;
    QRect prepareFrame() override;
    void paintFrame(QPainter& painter) override;
    void finishExit() override;

private:
    int dotRadius() const;

    QColor dotColor;
};
