// A keyboard and pointer for a test session, fed by lines on standard input, one virtual device
// pair for the session's whole life (a device per key would reach programs half-pressed):
//   key CODE 1|0 | tap CODE | button CODE 1|0 | motion X Y | rel DX DY | at X Y | sync
// CODE is a Linux KEY_*/BTN_* code; motion is absolute in the layout given as WIDTH HEIGHT on
// the command line; "at" tells where the pointer is after someone else moved it. "sync" answers
// "ok" once everything before it has reached the compositor.
// The compositor's own protocols where it offers them (wlroots, KWin), else mutter's
// remote-desktop interface on the session bus (GNOME).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

#include "platform/kde/ckdefakeinputinjector.h"
#include "platform/wayland/cwlrvirtualinjector.h"

namespace {

// Mutter's remote-desktop session: keys and buttons by Linux code, relative motion only (the
// absolute kind needs a screen-cast stream). So the pointer is parked in the bottom-right
// corner first, where it can only be at the last pixel, and every absolute motion is a relative
// one from where it was sent last. Top-left would not do: GNOME's hot corner stops motion there.
class MutterInput {
public:
    static QString service() { return QStringLiteral("org.gnome.Mutter.RemoteDesktop"); }

    bool open(int width, int height) {
        QDBusInterface desktop(service(), QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                               QStringLiteral("org.gnome.Mutter.RemoteDesktop"));
        const QDBusReply<QDBusObjectPath> session = desktop.call(QStringLiteral("CreateSession"));
        if (!session.isValid())
            return false;
        m_session = std::make_unique<QDBusInterface>(
            service(), session.value().path(),
            QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"));
        if (!call("Start"))
            return false;
        m_x = width - 1;
        m_y = height - 1;
        return call("NotifyPointerMotionRelative", double(width * 4), double(height * 4));
    }
    void key(int code, bool down) { call("NotifyKeyboardKeycode", unsigned(code), down); }
    void button(int code, bool down) { call("NotifyPointerButton", code, down); }
    void moveBy(int dx, int dy) {
        m_x += dx;
        m_y += dy;
        call("NotifyPointerMotionRelative", double(dx), double(dy));
    }
    void moveTo(int x, int y) { moveBy(x - m_x, y - m_y); }
    void setPosition(int x, int y) {
        m_x = x;
        m_y = y;
    }

private:
    template <typename... Args> bool call(const char* method, Args... args) {
        const QDBusMessage reply =
            m_session->call(QString::fromLatin1(method), QVariant::fromValue(args)...);
        if (reply.type() == QDBusMessage::ErrorMessage)
            std::fprintf(stderr, "vinput: %s: %s\n", method, qPrintable(reply.errorMessage()));
        return reply.type() != QDBusMessage::ErrorMessage;
    }

    std::unique_ptr<QDBusInterface> m_session;
    int m_x = 0, m_y = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    std::unique_ptr<CEvdevCodeInjector> injector;
    CWlrVirtualInjector* wlr = nullptr;
    CKdeFakeInputInjector* kde = nullptr;
    std::unique_ptr<MutterInput> mutter;
    const char* kind = "wlr";
    if (auto w = CWlrVirtualInjector::create()) {
        w->setExtent(width, height);
        wlr = w.get();
        injector = std::move(w);
    } else if (auto k = CKdeFakeInputInjector::create()) {
        kde = k.get();
        injector = std::move(k);
        kind = "kde";
    } else if (mutter = std::make_unique<MutterInput>(); mutter->open(width, height)) {
        kind = "mutter";
    } else {
        std::fprintf(stderr, "vinput: the compositor offers no virtual input to this program\n");
        return 2;
    }
    std::printf("ready %s\n", kind);
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        int a = 0, b = 0;
        if (std::sscanf(line, "key %d %d", &a, &b) == 2 ||
            std::sscanf(line, "button %d %d", &a, &b) == 2) {
            if (!mutter)
                injector->sendCode(a, b != 0);
            else if (std::strncmp(line, "key", 3) == 0)
                mutter->key(a, b != 0);
            else
                mutter->button(a, b != 0);
        } else if (std::sscanf(line, "tap %d", &a) == 1) {
            if (mutter) {
                mutter->key(a, true);
                mutter->key(a, false);
            } else {
                injector->sendCode(a, true);
                injector->sendCode(a, false);
            }
        } else if (std::sscanf(line, "motion %d %d", &a, &b) == 2) {
            if (mutter)
                mutter->moveTo(a, b);
            else
                injector->moveTo(a, b);
        } else if (std::sscanf(line, "rel %d %d", &a, &b) == 2) {
            if (mutter)
                mutter->moveBy(a, b);
            else if (wlr)
                wlr->moveBy(a, b);
            else
                kde->moveBy(a, b);
        } else if (std::sscanf(line, "at %d %d", &a, &b) == 2) {
            // Told where the pointer is after a warp: only relative motion needs to know.
            if (mutter)
                mutter->setPosition(a, b);
        } else if (std::strncmp(line, "sync", 4) == 0) {
            // Every line above ended with a round trip of its own.
            std::printf("ok\n");
            std::fflush(stdout);
        } else if (line[0] != '\n') {
            std::fprintf(stderr, "vinput: not understood: %s", line);
        }
    }
    return 0;
}
