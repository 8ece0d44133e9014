#include "support/xtestapplication.h"

#include <cstdio>

#include <QApplication>

#include "app/cqtsetup.h"
#include "platform/csession.h"

// Last: Xlib's macros break Qt headers included after it.
#include <X11/Xlib.h>

XTestApplication::XTestApplication(int& argc, char** argv, QSize screen, Windows windows) {
    CQtSetup::prepareProcess();
    if (!m_xvfb.startAndExport(screen.width(), screen.height())) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return;
    }
    qputenv("QT_QPA_PLATFORM", windows == Windows::OnTheServer ? "xcb" : "offscreen");
    m_app = CQtSetup::startApplication(argc, argv);
    m_display = XOpenDisplay(qPrintable(m_xvfb.displayName()));
}

XTestApplication::~XTestApplication() {
    // As the program ends: what the session holds goes while the server is still there.
    m_session.reset();
    if (m_display != nullptr)
        XCloseDisplay(m_display);
    m_app.reset();
}

CSession& XTestApplication::session() {
    if (!m_session) {
        m_session = std::make_unique<CSession>(CSession::Decision());
        m_session->openBackEnds();
    }
    return *m_session;
}
