#pragma once

#include "overlays/noticewindow.h"

class QEvent;
class Ui_promptwindow2;

// The colour notice of the drawing overlays: the caption and a circle in the pen colour.
class promptwindow2 : public NoticeWindow {
    Q_OBJECT
public:
    explicit promptwindow2(QWidget* parent = nullptr,
                           const IOverlayWindows& windows = CNullOverlayWindows::shared());
    ~promptwindow2() override;

    // Pen colour ids 0 black, 1 red, 2 white; any other id is black.
    void setCurcolor(int colorId);
    static QString circleStyle(int colorId);
    QString circleStyleSheet() const;
    QString caption() const;

    using NoticeWindow::delayShow;
    using NoticeWindow::hideWindow;

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui_promptwindow2* ui = nullptr;
};
