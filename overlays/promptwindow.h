#pragma once

#include <QFont>

#include "overlays/noticewindow.h"

class QEvent;
class QMouseEvent;
class Ui_PromptWindow;

// The text notice: a tool name, a screenshot or the start-up banner, fading out by itself.
class PromptWindow : public NoticeWindow {
    Q_OBJECT
public:
    explicit PromptWindow(QWidget* parent = nullptr,
                          const IOverlayWindows& windows = CNullOverlayWindows::shared());
    ~PromptWindow() override;

    void setText(const QString& text);
    QString text() const;
    // 0: text only. Any other mode hides the text.
    void setMode(int mode);
    // The start-up banner: smaller, with the application icon, fading in 150 ms steps.
    void showWithTimer2();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui_PromptWindow* ui = nullptr;
    // The text's own font, before a long text is fitted.
    QFont m_textFont;
};
