#pragma once

#include <memory>

#include <QSize>
#include <QString>

#include "support/xvfbserver.h"

class CSession;
class QApplication;
typedef struct _XDisplay Display;

// The start of a test process that runs against X: a private Xvfb of the given size as DISPLAY,
// then Qt started exactly as the program starts it (CQtSetup), so that the test loads what the
// program loads. With Windows::Offscreen the test's own windows stay offscreen and only the code
// under test (listeners, injectors) uses the server.
class XTestApplication {
public:
    enum class Windows { OnTheServer, Offscreen };

    XTestApplication(int& argc, char** argv, QSize screen, Windows windows = Windows::OnTheServer);
    ~XTestApplication();
    XTestApplication(const XTestApplication&) = delete;
    XTestApplication& operator=(const XTestApplication&) = delete;

    // False, with a message on stderr, when Xvfb did not come up.
    bool started() const { return m_app != nullptr && m_display != nullptr; }
    // A connection of the test's own to the server, for reading what the code under test did.
    Display* display() const { return m_display; }
    // An X11 session's back ends on this server, opened as the program opens them, for a main
    // window of the test's (setSession, setScreenGrabber).
    CSession& session();

private:
    // Declared first, so the server outlives the application and every connection.
    XvfbServer m_xvfb;
    std::unique_ptr<QApplication> m_app;
    Display* m_display = nullptr;
    std::unique_ptr<CSession> m_session;
};
