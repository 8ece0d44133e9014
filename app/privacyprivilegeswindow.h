#pragma once

#include <QDialog>

class QTranslator;
class Ui_PrivacyprivilegesWindow;

// The first-start dialog that names the permissions the program needs. Its only output is its
// result: 1 when the user asked not to be asked again, 0 otherwise (Escape included).
class PrivacyprivilegesWindow : public QDialog {
    Q_OBJECT
public:
    explicit PrivacyprivilegesWindow(QWidget* parent = nullptr);
    ~PrivacyprivilegesWindow() override;

    // The page's root object, for tests; null when the page did not load.
    QObject* page() const { return pageRoot; }

public slots:
    void ClickButton();
    void ClickButton2();
    void recvQmlMessage(int id, int var1);
    void changeLanguage(int lang);

private:
    Ui_PrivacyprivilegesWindow* ui = nullptr;
    QObject* pageRoot = nullptr;
    // The translator this class installed last, shared by every dialog of the process.
    static QTranslator* translator;
};
