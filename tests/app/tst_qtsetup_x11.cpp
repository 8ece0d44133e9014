#include <QQuickWindow>
#include <QStandardPaths>
#include <QtTest>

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
