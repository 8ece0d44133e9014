#pragma once

#include "overlays/drawingoverlay.h"

namespace Ui {
class blackBoardform;
}

// The blackboard: drawing on a plain dark board. It shows itself over its monitor on construction;
// the exit button reports 0.
class blackBoardform : public DrawingOverlay {
    Q_OBJECT
public:
    explicit blackBoardform(QWidget* parent = nullptr,
                            const IOverlayWindows& windows = CNullOverlayWindows::shared(),
                            const QRect& monitor = QRect());
    ~blackBoardform() override;

    // The board colour as the window's background.
    void Setbackground2();
    static QColor boardColor() { return QColor(24, 24, 39); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::blackBoardform* ui = nullptr;
};
