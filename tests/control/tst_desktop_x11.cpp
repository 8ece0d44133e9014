#include <QApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtTest>

#include "control/mainwindow.h"
#include "input/penchords.h"
#include "platform/csession.h"
#include "settings/orvotoolxmlclass.h"
#include "support/xproperties.h"
#include "support/xtestapplication.h"
#include "support/xwindowmanager.h"

// Last: Xlib's macros break Qt headers included after it.
#include <X11/Xlib.h>

// Back to the desktop under a real window manager that follows the EWMH.
class TestDesktopX11 : public QObject {
    Q_OBJECT
public:
    Display* display = nullptr;
    CSession* session = nullptr;

private:
    // The root window's _NET_SHOWING_DESKTOP, -1 while it is not set.
    long showingDesktop() const {
        return XProperties::cardinal(display, DefaultRootWindow(display), "_NET_SHOWING_DESKTOP");
    }

private slots:
    void initTestCase() {
        if (!m_wm.start())
            QSKIP("openbox is not installed");
        QVERIFY(showingDesktop() >= 0);
    }

    void key3LongTogglesTheDesktop() {
        OrvoToolXmlClass::resetToDefaults();
        MainWindow w;
        w.setSession(*session);
        QCOMPARE(showingDesktop(), 0L);
        auto key3Long = [&] {
            for (int m : PenChords::kModifiers)
                w.RecvKeboardMessage(m, 1);
            w.RecvKeboardMessage(PenChords::Key3Long, 1);
            w.RecvKeboardMessage(PenChords::Key3Long, 0);
            for (int m : PenChords::kModifiers)
                w.RecvKeboardMessage(m, 0);
        };
        key3Long();
        QTRY_COMPARE(showingDesktop(), 1L);
        // The same press brings the windows back.
        key3Long();
        QTRY_COMPARE(showingDesktop(), 0L);
    }

private:
    XWindowManager m_wm;
};

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    XTestApplication x11(argc, argv, {1024, 768});
    if (!x11.started())
        return 1;
    TestDesktopX11 test;
    test.display = x11.display();
    test.session = &x11.session();
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop_x11.moc"
