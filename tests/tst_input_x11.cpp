#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QtTest>

#include "control/mainwindow.h"
#include "input/ckeyboardlistenerx11.h"
#include "input/cxtestinjector.h"
#include "support/xvfbserver.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// A window that writes down the input it gets, the way an application in front would see it.
class Target : public QWidget {
public:
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        seen << QStringLiteral("press %1,%2").arg(e->globalPos().x()).arg(e->globalPos().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        seen << QStringLiteral("release %1,%2").arg(e->globalPos().x()).arg(e->globalPos().y());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { seen << "double"; }
    void keyPressEvent(QKeyEvent* e) override {
        seen << QStringLiteral("key %1 mods %2").arg(e->key()).arg(int(e->modifiers()));
    }
};

} // namespace

// Synthetic input for real: XTest events from our injector reach an X client as real input.
class TestInputX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_target.setGeometry(0, 0, 400, 300);
        m_target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_target));
        m_target.activateWindow();
        QTRY_VERIFY(m_target.isActiveWindow());
    }
    void init() { m_target.seen.clear(); }

    void clickAtPosition() {
        CKeyboardListenerX11::SetMouseClick(120, 80);
        QTRY_COMPARE(m_target.seen, QStringList({"press 120,80", "release 120,80"}));
        QCOMPARE(QCursor::pos(), QPoint(120, 80));
    }

    void doubleClickIsOneDoubleClick() {
        CKeyboardListenerX11::SetMouseMove(200, 150);
        QTRY_COMPARE(QCursor::pos(), QPoint(200, 150));
        MainWindow w;
        w.monidoubleclick();
        QTRY_COMPARE(m_target.seen, QStringList({"press 200,150", "release 200,150", "double",
                                                 "release 200,150"}));
    }

    void keyIsTappedAndReleased() {
        CKeyboardListenerX11::SetPageUp();
        QTRY_COMPARE(m_target.seen,
                     QStringList{QStringLiteral("key %1 mods 0").arg(Qt::Key_PageUp)});
        // Nothing stays held in the server after a tap.
        char keys[32];
        XQueryKeymap(m_display, keys);
        for (char byte : keys)
            QCOMPARE(int(byte), 0);
    }

    void slideShowStartCarriesOnlyCommand() {
        // The user holds Shift and Control while the start goes out.
        XTestFakeKeyEvent(m_display, 50, True, CurrentTime);
        XTestFakeKeyEvent(m_display, 37, True, CurrentTime);
        XSync(m_display, False);
        CKeyboardListenerX11::EnterPPT = false;
        CKeyboardListenerX11::SetPPTFullScreen();
        QVERIFY(CKeyboardListenerX11::EnterPPT);
        QTRY_VERIFY(m_target.seen.contains(
            QStringLiteral("key %1 mods %2").arg(Qt::Key_Return).arg(int(Qt::MetaModifier))));
        XTestFakeKeyEvent(m_display, 50, False, CurrentTime);
        XTestFakeKeyEvent(m_display, 37, False, CurrentTime);
        XSync(m_display, False);

        m_target.seen.clear();
        CKeyboardListenerX11::SetPPTFullScreen();
        QVERIFY(!CKeyboardListenerX11::EnterPPT);
        QTRY_COMPARE(m_target.seen,
                     QStringList{QStringLiteral("key %1 mods 0").arg(Qt::Key_Escape)});
    }

    void injectorReleasesWhatItHolds() {
        {
            CXTestInjector own;
            own.key(0, true); // A, left down
            own.leftButton(true);
        }
        XSync(m_display, False);
        char keys[32];
        XQueryKeymap(m_display, keys);
        QCOMPARE(int(keys[38 / 8] & (1 << (38 % 8))), 0);
        Window root, child;
        int rx, ry, wx, wy;
        unsigned mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rx, &ry, &wx, &wy,
                      &mask);
        QCOMPARE(mask & Button1Mask, 0u);
    }

public:
    Display* m_display = nullptr;

private:
    Target m_target;
};

int main(int argc, char** argv) {
    XvfbServer xvfb;
    if (!xvfb.startAndExport(800, 600)) {
        fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestInputX11 test;
    test.m_display = XOpenDisplay(nullptr);
    const int result = QTest::qExec(&test, argc, argv);
    XCloseDisplay(test.m_display);
    CKeyboardListenerX11::shutdownInjector();
    return result;
}

#include "tst_input_x11.moc"
