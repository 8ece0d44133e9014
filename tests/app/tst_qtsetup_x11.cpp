#include <QQuickWindow>
#include <QStandardPaths>
#include <QtTest>

#include "app/cqtsetup.h"
#include "platform/x11/cx11display.h"
#include "settings/orvotoolxmlclass.h"
#include "support/shownmainwindow.h"
#include "support/gllibraries.h"
#include "support/xtestapplication.h"

// Qt started as the program starts it, on a real X server.
class TestQtSetupX11 : public QObject {
    Q_OBJECT
private slots:
    // The window and its pages show without a GL driver in the process.
    void windowsShowWithoutAGlDriver() {
        OrvoToolXmlClass::resetToDefaults();
        ShownMainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
        const QStringList drivers = GlLibraries::drivers();
        QVERIFY2(drivers.isEmpty(), qPrintable(drivers.join(QStringLiteral(", "))));
    }

    // The integration the session chose still reaches the programs a hyperlink opens.
    void chosenGlIntegrationIsHandedOn() {
        QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("xcb_egl"));
    }

    void desktopDpi_data() {
        QTest::addColumn<QByteArray>("resources");
        QTest::addColumn<QStringList>("environment"); // NAME=VALUE
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("follows");
        const QByteArray gnome = "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n";
        QTest::newRow("GNOME at scale 2") << gnome << QStringList() << 192 << true;
        QTest::newRow("on X windows") << gnome << QStringList{"QT_QPA_PLATFORM=xcb"} << 192 << true;
        QTest::newRow("scale 1") << QByteArray("Xft.dpi: 96\n") << QStringList() << 96 << false;
        QTest::newRow("larger text only")
            << QByteArray("Xft.dpi: 120.0\n") << QStringList() << 120 << true;
        QTest::newRow("none set") << QByteArray("Xcursor.size: 24\n") << QStringList() << 0
                                  << false;
        QTest::newRow("not a number")
            << QByteArray("Xft.dpi: big\n") << QStringList() << 0 << false;
        QTest::newRow("the last one counts")
            << QByteArray("Xft.dpi: 96\nXft.dpi: 192\n") << QStringList() << 192 << true;
        // A scale Qt is told of wins, whichever.
        for (const char* chosen :
             {"QT_SCALE_FACTOR=1", "QT_SCREEN_SCALE_FACTORS=DP-1=1",
              "QT_AUTO_SCREEN_SCALE_FACTOR=0", "QT_ENABLE_HIGHDPI_SCALING=0", "QT_FONT_DPI=96"})
            QTest::addRow("%s", chosen) << gnome << QStringList{chosen} << 192 << false;
        QTest::newRow("not on X windows")
            << gnome << QStringList{"QT_QPA_PLATFORM=wayland"} << 192 << false;
    }
    // Xft.dpi, as GNOME and KDE set their scale on X11, scales the program where no Qt
    // variable says otherwise.
    void desktopDpi() {
        QFETCH(QByteArray, resources);
        QFETCH(QStringList, environment);
        QFETCH(int, dpi);
        QFETCH(bool, follows);
        QCOMPARE(CX11Display::xftDpi(resources), dpi);
        QProcessEnvironment env;
        for (const QString& variable : environment)
            env.insert(variable.section('=', 0, 0), variable.section('=', 1));
        QCOMPARE(CQtSetup::followDesktopDpi(env, CX11Display::xftDpi(resources)), follows);
    }
};

int main(int argc, char** argv) {
    // Would load the EGL driver at the first window, were the platform plugin to read it.
    qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
    QStandardPaths::setTestModeEnabled(true);
    XTestApplication x11(argc, argv, {1280, 800});
    if (!x11.started())
        return 1;
    TestQtSetupX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qtsetup_x11.moc"
