#pragma once

#include "overlays/drawingoverlay.h"

namespace Ui {
class PizhuForm;
}

// The annotation overlay: drawing over a frozen image of its monitor. The owner shows it over
// that monitor; the exit button reports 1.
class PizhuForm : public DrawingOverlay {
    Q_OBJECT
public:
    explicit PizhuForm(QWidget* parent = nullptr,
                       const IOverlayWindows& windows = CNullOverlayWindows::shared(),
                       const QRect& monitor = QRect());
    ~PizhuForm() override;

    // Takes ownership of image and shows it as the window's background, from the top left.
    void Setbackground(QPixmap* image);

private:
    Ui::PizhuForm* ui = nullptr;
};
