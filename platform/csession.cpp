#include "platform/csession.h"

#include "platform/csessionwindowfacts.h"
#include "platform/evdev/ckeyboardlistenerevdev.h"
#include "platform/gnome/cgnomeshell.h"
#include "platform/gnome/cgnomeshellgrabber.h"
#include "platform/kde/ckwinpointer.h"
#include "platform/kde/ckwinscreengrabber.h"
#include "platform/kde/cplasmawindows.h"
#include "platform/null/cnullinputinjector.h"
#include "platform/null/cnulloverlaywindows.h"
#include "platform/null/cnullwindowfacts.h"
#include "platform/portal/cportalscreengrabber.h"
#include "platform/wayland/cwaylandconnection.h"
#include "platform/wayland/cwaylandsessioninjector.h"
#include "platform/wayland/cwlrscreencopygrabber.h"
#include "platform/wayland/cwlrtoplevels.h"
#include "platform/wayland/cxwaylandpointer.h"
#include "platform/wayland/sessioninjectors.h"
#include "platform/x11/cdisplayloss.h"
#include "platform/x11/cx11display.h"
#include "platform/x11/cx11overlaywindows.h"
#include "platform/x11/cx11screengrabber.h"
#include "platform/x11/cx11windowfacts.h"
#include "platform/x11/cxtestinjector.h"

namespace {

// What answers until the back ends are open, and where none serves.
CNullInputInjector g_noInjector;
CNullWindowFacts g_noWindows;
CNullOverlayWindows g_noOverlayWindows;

bool waylandSession(const CSession::Environment& env) {
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("XDG_SESSION_TYPE"), env.sessionType);
    variables.insert(QStringLiteral("WAYLAND_DISPLAY"), env.waylandDisplay);
    return CSession::isWaylandSession(variables);
}

CSession::Desktop desktopNamed(const QStringList& names, bool screencopy) {
    const auto named = [&names](const char* name) {
        return names.contains(QLatin1String(name), Qt::CaseInsensitive);
    };
    if (named("gnome"))
        return CSession::Desktop::Gnome;
    if (named("kde"))
        return CSession::Desktop::Kde;
    // Other wlroots desktops name themselves, but all of them offer the screen copy.
    if (named("sway") || named("wlroots") || screencopy)
        return CSession::Desktop::Wlroots;
    return CSession::Desktop::Other;
}

} // namespace

CSession::Environment CSession::Environment::of(const QProcessEnvironment& env) {
    Environment e;
    e.sessionType = env.value(QStringLiteral("XDG_SESSION_TYPE"));
    e.waylandDisplay = env.value(QStringLiteral("WAYLAND_DISPLAY"));
    e.display = env.value(QStringLiteral("DISPLAY"));
    e.currentDesktop = env.value(QStringLiteral("XDG_CURRENT_DESKTOP"));
    e.qtPlatform = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    return e;
}

CSession::Offered CSession::Offered::probe() {
    Offered offered;
    const CWaylandConnection connection;
    offered.screencopy = connection.offers("zwlr_screencopy_manager_v1");
    offered.virtualInput = connection.offers("zwp_virtual_keyboard_manager_v1") &&
                           connection.offers("zwlr_virtual_pointer_manager_v1");
    offered.kdeFakeInput = connection.offers("org_kde_kwin_fake_input");
    return offered;
}

CSession::Decision CSession::decide(const Environment& env, const Offered& offered) {
    Decision d;
    if (!waylandSession(env))
        return d;
    d.session = Session::Wayland;
    const QStringList names = env.currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    d.desktop = desktopNamed(names, offered.screencopy);
    switch (d.desktop) {
    case Desktop::Gnome:
        d.desktopName = QStringLiteral("GNOME");
        break;
    case Desktop::Kde:
        d.desktopName = QStringLiteral("KDE");
        break;
    case Desktop::Wlroots:
        d.desktopName = names.contains(QLatin1String("sway"), Qt::CaseInsensitive)
                            ? QStringLiteral("sway")
                            : QStringLiteral("wlroots");
        break;
    case Desktop::None:
    case Desktop::Other:
        d.desktopName = names.value(0);
        break;
    }
    d.xwayland = !env.display.isEmpty();
    // Qt would pick the native platform by itself where it is installed; our windows are the
    // X windows that behave alike on every desktop under Xwayland.
    if (env.qtPlatform.isEmpty())
        d.qtPlatform = d.xwayland ? QByteArrayLiteral("xcb") : QByteArrayLiteral("wayland");
    if (offered.screencopy)
        d.grabber = Grabber::WlrScreencopy;
    else if (d.desktop == Desktop::Kde)
        d.grabber = Grabber::KWinThenPortal;
    else if (d.desktop == Desktop::Gnome)
        d.grabber = Grabber::GnomeShellThenPortal;
    else
        d.grabber = Grabber::Portal;
    const bool onX = env.qtPlatform.isEmpty() ? d.xwayland : env.qtPlatform.startsWith("xcb");
    d.overlaysBypassWindowManager = onX;
    // A native window shown full screen takes the keyboard on every desktop.
    d.overlaysTakeKeyboard = !onX;
    d.overlaysSeeThrough = true;
    return d;
}

bool CSession::isWaylandSession(const QProcessEnvironment& env) {
    const QString type = env.value(QStringLiteral("XDG_SESSION_TYPE")).toLower();
    if (type == QLatin1String("wayland"))
        return true;
    if (type == QLatin1String("x11"))
        return false;
    return !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

IKeySource::Kind CSession::chooseListener(bool waylandSession, int setting,
                                          const QByteArray& environment, bool keepChords,
                                          bool canKeepChords) {
    if (waylandSession)
        return IKeySource::Kind::Evdev;
    const QByteArray chosen = environment.trimmed().toLower();
    if (chosen == "evdev")
        return IKeySource::Kind::Evdev;
    if (chosen == "xrecord")
        return IKeySource::Kind::XRecord;
    return setting == 1 || (keepChords && canKeepChords) ? IKeySource::Kind::Evdev
                                                         : IKeySource::Kind::XRecord;
}

CSession::CSession(const QProcessEnvironment& env)
    : CSession(Decision()) {
    const Environment variables = Environment::of(env);
    m_decision = decide(variables, waylandSession(variables) ? Offered::probe() : Offered());
}

CSession::CSession(const Decision& decision)
    : m_decision(decision)
    , m_injector(&g_noInjector)
    , m_windows(&g_noWindows)
    , m_overlayWindows(&g_noOverlayWindows) {}

CSession::~CSession() {
    closeBackEnds();
}

void CSession::prepareProcess() {
    // The listener thread opens X connections of its own.
    CX11Display::initThreads();
}

void CSession::prepareQt() const {
    if (!m_decision.qtPlatform.isEmpty())
        qputenv("QT_QPA_PLATFORM", m_decision.qtPlatform);
}

// Qt aborts with a core dump and advice to reinstall when it cannot reach the X server or the
// compositor, and waits for ever on an X server that does not answer: the caller says what is
// wrong instead.
CSession::Reach CSession::displayReach() const {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("wayland"))
        return CWaylandConnection().isOpen() ? Reach::Answers : Reach::NoCompositor;
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return Reach::Answers;
    switch (CX11Display::reach()) {
    case CX11Display::Reach::Answers:
        return Reach::Answers;
    case CX11Display::Reach::CannotOpen:
        return Reach::CannotOpenX;
    case CX11Display::Reach::NoAnswer:
        break;
    }
    return Reach::NoAnswer;
}

QString CSession::displayName() const {
    if (qgetenv("QT_QPA_PLATFORM").startsWith("wayland"))
        return qEnvironmentVariable("WAYLAND_DISPLAY");
    return CX11Display::name();
}

IKeySource::Kind CSession::listener(int setting, const QByteArray& environment,
                                    bool keepChords) const {
    const bool canKeep = keepChords && !isWayland() && CKeyboardListenerEvdev::canKeepChords();
    return chooseListener(isWayland(), setting, environment, keepChords, canKeep);
}

void CSession::watchDisplayLoss(CKeyboardHandler& handler) const {
    CDisplayLoss::watch(handler);
}

IOverlayWindows::Policy CSession::overlayPolicy() const {
    IOverlayWindows::Policy policy;
    policy.bypassWindowManager = m_decision.overlaysBypassWindowManager;
    policy.takeKeyboard = m_decision.overlaysTakeKeyboard;
    policy.seeThrough = m_decision.overlaysSeeThrough;
    policy.drawingsGrabInput = m_decision.session == Session::X11;
    policy.toolsShow = m_decision.overlaysBypassWindowManager;
    return policy;
}

void CSession::openBackEnds() {
    Display* x = CX11Display::qtDisplay();
    if (x)
        m_ownOverlayWindows = std::make_unique<CX11OverlayWindows>(overlayPolicy());
    else
        m_ownOverlayWindows = std::make_unique<CNullOverlayWindows>(overlayPolicy());
    m_overlayWindows = m_ownOverlayWindows.get();
    if (!isWayland()) {
        m_windowsMechanism = QStringLiteral("ewmh");
        m_ownWindows = std::make_unique<CX11WindowFacts>();
        m_windows = m_ownWindows.get();
        m_inputMechanism = QStringLiteral("xtest");
        m_ownInjector = std::make_unique<CXTestInjector>();
        m_injector = m_ownInjector.get();
        return;
    }
    openWaylandWindowFacts(x != nullptr);
    m_toolPointer = std::make_unique<CXwaylandPointer>(m_pointer, x);
    SessionInjectors::Choice device = SessionInjectors::open(m_gnomeShell.get());
    m_inputMechanism = device.mechanism;
    if (!device.injector)
        return;
    m_ownInjector =
        std::make_unique<CWaylandSessionInjector>(std::move(device.injector), x, m_pointer);
    m_injector = m_ownInjector.get();
}

void CSession::openWaylandWindowFacts(bool xwayland) {
    // Under Xwayland the compositor is the X windows' window manager; its native windows only
    // its own interface knows.
    std::unique_ptr<IWindowFacts> x;
    QStringList mechanisms;
    if (xwayland) {
        x = std::make_unique<CX11WindowFacts>();
        mechanisms << QStringLiteral("ewmh");
    }
    std::unique_ptr<IWindowFacts> native;
    switch (m_decision.desktop) {
    case Desktop::Wlroots:
        if ((native = CWlrToplevels::create()))
            mechanisms << QStringLiteral("wlr-foreign-toplevel");
        break;
    case Desktop::Kde:
        if ((native = CPlasmaWindows::create()))
            mechanisms << QStringLiteral("plasma-window-management");
        m_kwinPointer = CKWinPointer::create();
        m_pointer = m_kwinPointer.get();
        break;
    case Desktop::Gnome:
        m_gnomeShell = std::make_unique<CGnomeShell>();
        native = m_gnomeShell->windowFacts();
        mechanisms << QStringLiteral("gnome-shell-extension");
        m_pointer = m_gnomeShell.get();
        break;
    case Desktop::None:
    case Desktop::Other:
        break;
    }
    m_windowsMechanism = mechanisms.join(QStringLiteral(", "));
    m_ownWindows = std::make_unique<CSessionWindowFacts>(std::move(x), std::move(native));
    m_windows = m_ownWindows.get();
}

void CSession::closeBackEnds() {
    m_injector = &g_noInjector;
    m_ownInjector.reset();
}

CGnomeShell* CSession::gnomeShell() const {
    return m_gnomeShell.get();
}

bool CSession::serverRecords() const {
    return CX11Display::hasExtension("RECORD");
}

bool CSession::serverFakesInput() const {
    return CX11Display::hasExtension("XTEST");
}

bool CSession::udevWatches() const {
    return CKeyboardListenerEvdev::udevWatches();
}

std::unique_ptr<IScreenGrabber> CSession::makeScreenGrabber() const {
    switch (m_decision.grabber) {
    case Grabber::X11:
        return std::make_unique<CX11ScreenGrabber>();
    case Grabber::WlrScreencopy:
        if (auto copy = CWlrScreencopyGrabber::create())
            return copy;
        break;
    case Grabber::KWinThenPortal:
        return std::make_unique<CKWinScreenGrabber>(std::make_unique<CPortalScreenGrabber>());
    case Grabber::GnomeShellThenPortal:
        return std::make_unique<CGnomeShellGrabber>(std::make_unique<CPortalScreenGrabber>());
    case Grabber::Portal:
        break;
    }
    return std::make_unique<CPortalScreenGrabber>();
}

QString CSession::sessionName() const {
    return isWayland() ? m_decision.desktopName : QStringLiteral("X11");
}

QString CSession::pictureMechanism() const {
    switch (m_decision.grabber) {
    case Grabber::X11:
        return QStringLiteral("x11");
    case Grabber::WlrScreencopy:
        return QStringLiteral("wlr-screencopy");
    case Grabber::KWinThenPortal:
        return QStringLiteral("kwin-screenshot2, screenshot-portal");
    case Grabber::GnomeShellThenPortal:
        return QStringLiteral("gnome-shell-extension, screenshot-portal");
    case Grabber::Portal:
        break;
    }
    return QStringLiteral("screenshot-portal");
}

QString CSession::summary() const {
    const QString input = m_inputMechanism.isEmpty() ? QStringLiteral("none") : m_inputMechanism;
    const QString windows =
        m_windowsMechanism.isEmpty() ? QStringLiteral("none") : m_windowsMechanism;
    if (!isWayland())
        return QStringLiteral("session X11; input %1; pictures %2; windows %3")
            .arg(input, pictureMechanism(), windows);
    const QString desktop =
        sessionName().isEmpty() ? QStringLiteral("other desktop") : sessionName();
    const QString ours = m_decision.xwayland ? QStringLiteral("X windows under Xwayland")
                                             : QStringLiteral("native windows, no Xwayland");
    return QStringLiteral("session Wayland (%1), %2; input %3; pictures %4; windows %5")
        .arg(desktop, ours, input, pictureMechanism(), windows);
}

QVariantMap CSession::aboutFacts() const {
    return {
        {QStringLiteral("wayland"), isWayland()},
        {QStringLiteral("desktop"), sessionName()},
        {QStringLiteral("xwayland"), m_decision.xwayland},
        {QStringLiteral("input"), m_inputMechanism},
        {QStringLiteral("pictures"), pictureMechanism()},
        {QStringLiteral("windows"), m_windowsMechanism},
    };
}
