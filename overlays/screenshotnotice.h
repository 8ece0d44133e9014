#pragma once

#include <functional>

#include <QString>

#include "overlays/promptwindow.h"

class QLabel;
class QMouseEvent;

// The notice after a screenshot: where the file went (its folder, under "~" when in the home
// folder), or that it was not saved. A click on a saved shot's notice opens its folder.
class ScreenshotNotice : public PromptWindow {
    Q_OBJECT
public:
    explicit ScreenshotNotice(QWidget* parent = nullptr);

    void showSaved(const QString& file);
    void showNotSaved();
    // The folder a click opens; empty after a failed save.
    QString folder() const { return m_folder; }
    // The line under the text that names the folder; empty after a failed save.
    QString folderLine() const;

    // The folder as the notice names it: the home folder as "~".
    static QString shortened(const QString& folder, const QString& home);

    // Opens a folder in the desktop's file manager; tests record instead.
    std::function<void(const QString&)> openFolder;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_folder;
    QLabel* m_where = nullptr;
};
