#include <QApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtTest>

#include "control/mainwindow.h"
#include "platform/csession.h"
#include "settings/orvotoolxmlclass.h"
#include "support/xtestapplication.h"
#include "support/xwindowmanager.h"

// Last: Xlib's macros break Qt headers included after it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The root window's _NET_SHOWING_DESKTOP, -1 while it is not set.
long showingDesktop(Display* d) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long value = -1;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SHOWING_DESKTOP", False),
                           0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1)
        value = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return value;
}

} // namespace

// Back to the desktop under a real window manager that follows the EWMH.
class TestDesktopX11 : public QObject {
    Q_OBJECT
public:
    Display* display = nullptr;
    CSession* session = nullptr;

private slots:
    void initTestCase() {
        if (!m_wm.start())
            QSKIP("openbox is not installed");
        QVERIFY(showingDesktop(display) >= 0);
    }

    void key3LongTogglesTheDesktop() {
        OrvoToolXmlClass::resetToDefaults();
        MainWindow w;
        w.setSession(*session);
        QCOMPARE(showingDesktop(display), 0L);
        auto key3Long = [&] {
            for (int m : {59, 56, 58})
                w.RecvKeboardMessage(m, 1);
            w.RecvKeboardMessage(38, 1);
            w.RecvKeboardMessage(38, 0);
            for (int m : {58, 56, 59})
                w.RecvKeboardMessage(m, 0);
        };
        key3Long();
        QTRY_COMPARE(showingDesktop(display), 1L);
        // The same press brings the windows back.
        key3Long();
        QTRY_COMPARE(showingDesktop(display), 0L);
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
