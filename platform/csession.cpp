#include "platform/csession.h"

#include <QX11Info>

#include "app/ccapturestatus.h"
#include "platform/kde/ckwinscreengrabber.h"
#include "platform/portal/cportalscreengrabber.h"
#include "platform/wayland/cwlrscreencopygrabber.h"
#include "platform/x11/ckeyboardlistenerx11.h"
#include "platform/wayland/cwaylandconnection.h"
#include "platform/wayland/cwaylandsessioninjector.h"
#include "platform/x11/cxtestinjector.h"
#include "platform/wayland/sessioninjectors.h"

namespace {

CSession::Decision g_current;

bool waylandSession(const CSession::Environment& env) {
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("XDG_SESSION_TYPE"), env.sessionType);
    variables.insert(QStringLiteral("WAYLAND_DISPLAY"), env.waylandDisplay);
    return CCaptureStatus::isWaylandSession(variables);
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
    else
        d.grabber = Grabber::Portal;
    const bool onX = env.qtPlatform.isEmpty() ? d.xwayland : env.qtPlatform.startsWith("xcb");
    d.overlaysBypassWindowManager = onX;
    // A native window shown full screen takes the keyboard on every desktop.
    d.overlaysTakeKeyboard = !onX;
    d.overlaysSeeThrough = true;
    return d;
}

CSession::CSession(const QProcessEnvironment& env) {
    const Environment variables = Environment::of(env);
    m_decision = decide(variables, waylandSession(variables) ? Offered::probe() : Offered());
}

CSession::CSession(const Decision& decision)
    : m_decision(decision) {}

CSession::~CSession() {
    closeInjector();
}

void CSession::closeInjector() {
    if (!m_injector)
        return;
    CKeyboardListenerX11::setInjector(nullptr);
    m_injector.reset();
}

void CSession::prepareQt() const {
    if (!m_decision.qtPlatform.isEmpty())
        qputenv("QT_QPA_PLATFORM", m_decision.qtPlatform);
    g_current = m_decision;
}

CKeyboardHandler::Listener CSession::listener(int setting,
                                                     const QByteArray& environment) const {
    return CKeyboardHandler::chooseListener(isWayland(), setting, environment);
}

void CSession::openInjector() {
    if (!isWayland()) {
        m_inputMechanism = QStringLiteral("xtest");
        return;
    }
    SessionInjectors::Choice device = SessionInjectors::open();
    m_inputMechanism = device.mechanism;
    if (!device.injector)
        return;
    Display* x = QX11Info::isPlatformX11() ? QX11Info::display() : nullptr;
    m_injector = std::make_unique<CWaylandSessionInjector>(
        std::move(device.injector), x ? std::make_unique<CXTestInjector>() : nullptr, x);
    CKeyboardListenerX11::setInjector(m_injector.get());
}

std::unique_ptr<IScreenGrabber> CSession::makeScreenGrabber() const {
    switch (m_decision.grabber) {
    case Grabber::X11:
        return nullptr;
    case Grabber::WlrScreencopy:
        if (auto copy = CWlrScreencopyGrabber::create())
            return copy;
        break;
    case Grabber::KWinThenPortal:
        return std::make_unique<CKWinScreenGrabber>(std::make_unique<CPortalScreenGrabber>());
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
    case Grabber::Portal:
        break;
    }
    return QStringLiteral("screenshot-portal");
}

QString CSession::summary() const {
    const QString input = m_inputMechanism.isEmpty() ? QStringLiteral("none") : m_inputMechanism;
    if (!isWayland())
        return QStringLiteral("session X11; input %1; pictures %2").arg(input, pictureMechanism());
    const QString desktop =
        sessionName().isEmpty() ? QStringLiteral("other desktop") : sessionName();
    const QString windows = m_decision.xwayland ? QStringLiteral("X windows under Xwayland")
                                                : QStringLiteral("native windows, no Xwayland");
    return QStringLiteral("session Wayland (%1), %2; input %3; pictures %4")
        .arg(desktop, windows, input, pictureMechanism());
}

QVariantMap CSession::aboutFacts() const {
    return {
        {QStringLiteral("wayland"), isWayland()},
        {QStringLiteral("desktop"), sessionName()},
        {QStringLiteral("xwayland"), m_decision.xwayland},
        {QStringLiteral("input"), m_inputMechanism},
        {QStringLiteral("pictures"), pictureMechanism()},
    };
}

const CSession::Decision& CSession::current() {
    return g_current;
}

Qt::WindowFlags CSession::overlayFlags() {
    return g_current.overlaysBypassWindowManager ? Qt::WindowFlags(Qt::X11BypassWindowManagerHint)
                                                 : Qt::WindowFlags();
}
