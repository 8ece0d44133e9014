#include "platform/gnome/cgnomeshell.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>

#include "platform/gnome/cgnomeshellwindows.h"

// One key or button of a batch, as the extension takes it: (ub).
struct ShellInputEvent {
    uint code = 0;
    bool down = false;
};
Q_DECLARE_METATYPE(ShellInputEvent)

QDBusArgument& operator<<(QDBusArgument& out, const ShellInputEvent& event) {
    out.beginStructure();
    out << event.code << event.down;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ShellInputEvent& event) {
    in.beginStructure();
    in >> event.code >> event.down;
    in.endStructure();
    return in;
}

namespace {

// Asked while a key is handled: the shell answers in a few milliseconds or not at all.
constexpr int kCallMs = 500;

// The extension's states as GNOME Shell's extension manager reports them.
constexpr int kShellEnabled = 1;

QDBusMessage call(const QDBusConnection& bus, const QString& method,
                  const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(CGnomeShell::kService, CGnomeShell::kPath,
                                                          CGnomeShell::kInterface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, kCallMs);
}

bool answered(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

const QString CGnomeShell::kUuid = QStringLiteral("tavrio-shell@tavrio.com");
const QString CGnomeShell::kService = QStringLiteral("com.tavrio.Tavrio.Shell");
const QString CGnomeShell::kPath = QStringLiteral("/com/tavrio/Tavrio/Shell");
const QString CGnomeShell::kInterface = QStringLiteral("com.tavrio.Tavrio.Shell1");

CGnomeShell::CGnomeShell(const QDBusConnection& bus)
    : m_bus(bus) {}

CGnomeShell::State CGnomeShell::state() const {
    if (!m_bus.isConnected() || !m_bus.interface() ||
        !m_bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.Shell")))
        return State::NoShell;
    QDBusMessage info = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("GetExtensionInfo"));
    info << kUuid;
    const QDBusMessage reply = m_bus.call(info, QDBus::Block, kCallMs);
    const QVariantMap facts =
        answered(reply) ? qdbus_cast<QVariantMap>(reply.arguments().value(0)) : QVariantMap();
    if (facts.isEmpty())
        return State::NotLoaded;
    if (facts.value(QStringLiteral("state")).toInt() != kShellEnabled)
        return State::Disabled;
    return answered(call(m_bus, QStringLiteral("Pointer"))) ? State::Serving : State::Refused;
}

bool CGnomeShell::enable() const {
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("EnableExtension"));
    request << kUuid;
    const QDBusMessage reply = m_bus.call(request, QDBus::Block, kCallMs);
    return answered(reply) && reply.arguments().value(0).toBool();
}

std::optional<CGnomeShell::Focused> CGnomeShell::focusedWindow() const {
    const QDBusMessage reply = call(m_bus, QStringLiteral("FocusedWindow"));
    if (!answered(reply) || reply.arguments().size() != 3)
        return std::nullopt;
    Focused focused;
    focused.id = reply.arguments().at(0).toULongLong();
    focused.names = reply.arguments().at(1).toStringList();
    focused.showing = reply.arguments().at(2).toBool();
    return focused;
}

bool CGnomeShell::activate(quint64 id) const {
    return answered(call(m_bus, QStringLiteral("ActivateWindow"), {QVariant::fromValue(id)}));
}

std::optional<QPoint> CGnomeShell::position() {
    const QDBusMessage reply = call(m_bus, QStringLiteral("Pointer"));
    if (!answered(reply) || reply.arguments().size() != 2)
        return std::nullopt;
    return QPoint(reply.arguments().at(0).toInt(), reply.arguments().at(1).toInt());
}

bool CGnomeShell::warp(QPoint to) {
    return answered(call(m_bus, QStringLiteral("WarpPointer"), {to.x(), to.y()}));
}

bool CGnomeShell::input(const std::vector<std::pair<int, bool>>& events) const {
    static const int registered = [] {
        qDBusRegisterMetaType<ShellInputEvent>();
        return qDBusRegisterMetaType<QList<ShellInputEvent>>();
    }();
    Q_UNUSED(registered);
    QList<ShellInputEvent> batch;
    for (const auto& [code, down] : events)
        batch.append({uint(code), down});
    return answered(call(m_bus, QStringLiteral("Input"), {QVariant::fromValue(batch)}));
}

std::unique_ptr<IWindowFacts> CGnomeShell::windowFacts() {
    return std::make_unique<CGnomeShellWindows>(*this);
}
