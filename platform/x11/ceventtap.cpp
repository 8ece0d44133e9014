#include "platform/x11/ceventtap.h"

#include <cerrno>
#include <initializer_list>

#include <poll.h>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/record.h>

struct CRecordSession {
    Display* control = nullptr;
    Display* data = nullptr;
    XRecordContext context = 0;
    CEventTap::Sink sink = nullptr;
    void* closure = nullptr;
    bool enabled = false;
    bool started = false;
    bool ended = false;
    // Set when either connection has lost the server; nothing is sent on them afterwards.
    bool lost = false;
    // A window of the control connection's own: an event sent to it makes the server write to
    // us, and so flush what it has recorded.
    Window flushWindow = None;
};

namespace {

// Longest wait for the end of the data while freeing; a server that stalls must not hang the
// thread that frees.
constexpr int kDrainTimeoutMs = 2000;

void intercept(XPointer closure, XRecordInterceptData* data) {
    auto* session = reinterpret_cast<CRecordSession*>(closure);
    switch (data->category) {
    case XRecordStartOfData:
        session->started = true;
        break;
    case XRecordEndOfData:
        session->ended = true;
        break;
    case XRecordFromServer:
        if (session->sink != nullptr && data->data != nullptr)
            session->sink(session->closure, data->data, std::size_t(data->data_len) * 4);
        break;
    default:
        break;
    }
    XRecordFreeData(data);
}

// Xlib's default ends the whole process from this thread while the GUI thread runs on; the
// session only notes the loss and the listener ends its loop.
void connectionLost(Display*, void* closure) {
    static_cast<CRecordSession*>(closure)->lost = true;
}

// The device events recorded: keys and buttons always, the pointer's motion only when asked.
void selectRange(XRecordRange* range, bool motion) {
    range->device_events.first = KeyPress;
    range->device_events.last = motion ? MotionNotify : ButtonRelease;
}

// Events of our own make the server flush recorded data to us (see Create()). A key reaches
// the root only when the window with the keyboard leaves it to its ancestors; raw key events
// come to every client that selects them on the root, wherever the keyboard is.
void selectRootInput(CRecordSession* session, bool motion) {
    const long mask = KeyPressMask | KeyReleaseMask | (motion ? PointerMotionMask : 0);
    for (int screen = 0; screen < ScreenCount(session->control); ++screen)
        XSelectInput(session->control, RootWindow(session->control, screen), mask);
}

// True when the server speaks XInput 2, whose raw key events then reach the control
// connection for every key.
bool selectRawKeys(Display* control) {
    int opcode = 0, event = 0, error = 0;
    int major = 2, minor = 0;
    if (!XQueryExtension(control, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(control, &major, &minor) != Success)
        return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof(bits)), bits};
    for (int screen = 0; screen < ScreenCount(control); ++screen)
        XISelectEvents(control, RootWindow(control, screen), &mask, 1);
    return true;
}

// Waits for the data connection to become readable; false on error, hang-up or timeout.
bool waitReadable(Display* display, int timeoutMs) {
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    while (true) {
        const int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        return r > 0 && (p.revents & POLLIN) != 0;
    }
}

} // namespace

CEventTap& CEventTap::operator=(CEventTap&& other) noexcept {
    if (this != &other)
        Set(other.Release());
    return *this;
}

CEventTap& CEventTap::operator=(std::nullptr_t) noexcept {
    Set(nullptr);
    return *this;
}

void CEventTap::Set(CRecordSession* session) noexcept {
    if (session == m_session)
        return;
    Free(m_session);
    m_session = session;
}

CRecordSession* CEventTap::Release() noexcept {
    CRecordSession* session = m_session;
    m_session = nullptr;
    return session;
}

CRecordSession* CEventTap::Create() {
    auto* session = new CRecordSession;
    session->control = XOpenDisplay(nullptr);
    session->data = session->control != nullptr ? XOpenDisplay(nullptr) : nullptr;
    for (Display* display : {session->control, session->data}) {
        if (display != nullptr)
            XSetIOErrorExitHandler(display, connectionLost, session);
    }
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    int major = 0;
    int minor = 0;
    // Asking for the extension first keeps Xlib from printing its own complaint when it is
    // missing.
    if (session->data == nullptr ||
        !XQueryExtension(session->control, "RECORD", &opcode, &firstEvent, &firstError) ||
        !XRecordQueryVersion(session->control, &major, &minor)) {
        Free(session);
        return nullptr;
    }
    XRecordRange* range = XRecordAllocRange();
    if (range == nullptr) {
        Free(session);
        return nullptr;
    }
    selectRange(range, false);
    XRecordClientSpec clients = XRecordAllClients;
    session->context = XRecordCreateContext(session->control, 0, &clients, 1, &range, 1);
    XFree(range);
    if (session->context == 0) {
        Free(session);
        return nullptr;
    }
    // The server sends recorded data only when it flushes output to some client, which it does
    // only when it has written some. Events that no window takes propagate to the root, so
    // selecting them there makes such a flush happen for every key and motion even on a
    // desktop where nobody else listens; raw key events make it happen while the keyboard is
    // on a window that takes no keys, where a key would otherwise wait for anything at all to
    // be sent to anyone (seconds, or the key's release).
    selectRootInput(session, false);
    if (selectRawKeys(session->control))
        session->flushWindow =
            XCreateWindow(session->control, DefaultRootWindow(session->control), -1, -1, 1, 1, 0,
                          CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
    // The context must exist on the server before the data connection refers to it.
    XSync(session->control, False);
    return session;
}

void CEventTap::Free(CRecordSession* session) noexcept {
    if (session == nullptr)
        return;
    session->sink = nullptr;
    if (session->enabled && !session->ended && !session->lost) {
        XRecordDisableContext(session->control, session->context);
        XFlush(session->control);
        while (!session->ended) {
            XRecordProcessReplies(session->data);
            if (session->ended || session->lost || !waitReadable(session->data, kDrainTimeoutMs))
                break;
        }
    }
    if (session->context != 0 && !session->lost)
        XRecordFreeContext(session->control, session->context);
    if (session->data != nullptr)
        XCloseDisplay(session->data);
    if (session->control != nullptr)
        XCloseDisplay(session->control);
    delete session;
}

bool CEventTap::Start(Sink sink, void* closure) const {
    CRecordSession* session = m_session;
    if (session == nullptr || session->enabled)
        return false;
    session->sink = sink;
    session->closure = closure;
    if (!XRecordEnableContextAsync(session->data, session->context, intercept,
                                   reinterpret_cast<XPointer>(session)))
        return false;
    session->enabled = true;
    XFlush(session->data);
    while (!session->started) {
        XRecordProcessReplies(session->data);
        if (session->started)
            break;
        if (session->ended || !waitReadable(session->data, -1))
            return false;
    }
    return true;
}

int CEventTap::DataFd() const {
    return m_session != nullptr ? ConnectionNumber(m_session->data) : -1;
}

int CEventTap::ControlFd() const {
    return m_session != nullptr ? ConnectionNumber(m_session->control) : -1;
}

void CEventTap::ProcessReplies() const {
    if (m_session == nullptr || m_session->lost)
        return;
    XRecordProcessReplies(m_session->data);
    // The root window's events only served to make the server flush; they are dropped.
    XEvent event;
    bool rawKey = false;
    while (!m_session->lost && XPending(m_session->control) > 0) {
        XNextEvent(m_session->control, &event);
        rawKey = rawKey || event.type == GenericEvent;
    }
    // A raw key event is sent out before the key is recorded, and the server does not flush
    // again for the record alone: an event we send ourselves makes it, without waiting for it.
    if (rawKey && !m_session->lost && m_session->flushWindow != None) {
        XEvent nudge = {};
        nudge.xclient.type = ClientMessage;
        nudge.xclient.window = m_session->flushWindow;
        nudge.xclient.format = 32;
        XSendEvent(m_session->control, m_session->flushWindow, False, NoEventMask, &nudge);
        XFlush(m_session->control);
    }
}

bool CEventTap::Lost() const {
    return m_session != nullptr && m_session->lost;
}

void CEventTap::RecordMotion(bool wanted) const {
    if (m_session == nullptr || m_session->lost)
        return;
    XRecordRange* range = XRecordAllocRange();
    if (range == nullptr)
        return;
    // Registering the clients again replaces their range in one request, so no key falls
    // between an old range and the new one.
    selectRange(range, wanted);
    XRecordClientSpec clients = XRecordAllClients;
    XRecordRegisterClients(m_session->control, m_session->context, 0, &clients, 1, &range, 1);
    XFree(range);
    selectRootInput(m_session, wanted);
    // Done once the server has it: whatever the listener reports after this call was recorded
    // with the new range.
    XSync(m_session->control, False);
}
