#include "app/cqtsetup.h"

#include <csignal>

#include <QApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "platform/csession.h"

void CQtSetup::prepareProcess() {
    // The X connections write with plain writes: once the server is gone (at logout) a write
    // raises SIGPIPE, which would end the program before the I/O error handler ends it cleanly.
    // (Qt ignores it too, from the first process it starts.)
    std::signal(SIGPIPE, SIG_IGN);
    CSession::prepareProcess();
}

std::unique_ptr<QApplication> CQtSetup::startApplication(int& argc, char** argv) {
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
