#include "app/cqtsetup.h"

#include <csignal>

#include <QApplication>
#include <QOpenGLContext>
#include <QProcessEnvironment>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "platform/csession.h"
#include "platform/x11/cx11display.h"

void CQtSetup::prepareProcess() {
    // The X connections write with plain writes: once the server is gone (at logout) a write
    // raises SIGPIPE, which would end the program before the I/O error handler ends it cleanly.
    // (Qt ignores it too, from the first process it starts.)
    std::signal(SIGPIPE, SIG_IGN);
    CSession::prepareProcess();
}

bool CQtSetup::followDesktopDpi(const QProcessEnvironment& env, int desktopDpi) {
    constexpr int kUnscaledDpi = 96;
    for (const char* chosen :
         {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
          "QT_ENABLE_HIGHDPI_SCALING", "QT_DEVICE_PIXEL_RATIO", "QT_FONT_DPI",
          "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY"}) {
        if (env.contains(QLatin1String(chosen)))
            return false;
    }
    const QString platform = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    return desktopDpi > kUnscaledDpi && (platform.isEmpty() || platform.startsWith("xcb"));
}

std::unique_ptr<QApplication> CQtSetup::startApplication(int& argc, char** argv) {
    // GNOME and KDE set their scale on X11 as Xft.dpi, which Qt takes for the size of text
    // only: windows, notices and pens would stay at their unscaled pixel sizes on a 4K screen.
    // With high-DPI scaling Qt scales everything by it (to the nearest whole factor).
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.contains(QStringLiteral("DISPLAY")) && followDesktopDpi(env, CX11Display::desktopDpi()))
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);

    // The pages are flat 2-D and nothing here draws with GL. Drawn in software, and without
    // the GLX integration (which loads the GL driver as soon as it probes the display), no GL
    // driver is mapped; it would otherwise stay resident for the whole session.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    const bool glIntegrationSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    const QByteArray glIntegration = qgetenv("QT_XCB_GL_INTEGRATION");
    qputenv("QT_XCB_GL_INTEGRATION", "none");

    auto app = std::make_unique<QApplication>(argc, argv);
    // The platform plugin reads the variable once, on the first question about GL; after that
    // the programs a hyperlink opens get it as we were given it.
    QOpenGLContext::supportsThreadedOpenGL();
    if (glIntegrationSet)
        qputenv("QT_XCB_GL_INTEGRATION", glIntegration);
    else
        qunsetenv("QT_XCB_GL_INTEGRATION");
    return app;
}
