#pragma once

#include <QDialog>

#include "app/csessionfacts.h"
#include "platform/null/cnulloverlaywindows.h"

class QTranslator;
class Ui_PrivacyprivilegesWindow;

// The first-start dialog that shows what the pen needs from this session and whether it has it,
// one row per fact. Its only output is its result: 1 when the user asked not to be asked
// again, 0 otherwise (Escape included).
class PrivacyprivilegesWindow : public QDialog {
    Q_OBJECT
public:
    // windows: the display's, for whether its corners can be transparent.
    explicit PrivacyprivilegesWindow(
        CSessionFacts facts, QWidget* parent = nullptr,
        const IOverlayWindows& windows = CNullOverlayWindows::shared());
    ~PrivacyprivilegesWindow() override;

    // The page's root object, for tests; null when the page did not load.
    QObject* page() const { return pageRoot; }

public slots:
    void ClickButton();
    void ClickButton2();
    void recvQmlMessage(int id, int var1);
    void changeLanguage(int lang);

private:
    // Hands the facts to the page in the language installed now.
    void showFacts();

    Ui_PrivacyprivilegesWindow* ui = nullptr;
    const CSessionFacts sessionFacts;
    QObject* pageRoot = nullptr;
    // The translator this class installed last, shared by every dialog of the process.
    static QTranslator* translator;
};
