#include "support/desktopsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "support/sessionaccount.h"

namespace {

// The account the compositors run under when the tests run as root.
constexpr uid_t kNobody = 65534;

bool everyoneCanEnter(const QString& path) {
    QString p = QDir(path).absolutePath();
    while (true) {
        struct stat st {};
        if (stat(p.toLocal8Bit().constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (p == QLatin1String("/"))
            return true;
        p = QFileInfo(p).path();
    }
}

} // namespace

QProcessEnvironment DesktopSession::clientEnvironment() const {
    QProcessEnvironment env;
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_wayland);
    env.insert(QStringLiteral("DISPLAY"), m_x);
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    if (!m_xauthority.isEmpty())
        env.insert(QStringLiteral("XAUTHORITY"), m_xauthority);
    if (!m_bus.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus);
    return env;
}

void DesktopSession::forgetSession() {
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
    m_wayland.clear();
    m_x.clear();
    m_bus.clear();
    m_xauthority.clear();
}

void DesktopSession::exportEnvironment() const {
    const QProcessEnvironment env = clientEnvironment();
    for (const QString& name : env.keys())
        qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());
}

bool DesktopSession::startBeforeApplication(bool installed, int width, int height, QString* why) {
    if (installed && start(width, height, why)) {
        exportEnvironment();
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return installed;
}

// The usual temp folder is taken when nobody can reach into it; a private one (mode 0700, as a
// developer's may be) would lock the compositor out when it runs as nobody, and then the
// machine's /tmp holds it instead. The caller removes it.
QString DesktopSession::makeRuntimeFolder(const QString& prefix) {
    QString base = QDir::tempPath();
    if (geteuid() == 0 && !everyoneCanEnter(base))
        base = QStringLiteral("/tmp");
    QByteArray pattern = (base + QStringLiteral("/tavrio-%1-XXXXXX").arg(prefix)).toLocal8Bit();
    if (!mkdtemp(pattern.data()))
        return QString();
    const QString folder = QString::fromLocal8Bit(pattern);
    if (geteuid() == 0 && chown(pattern.constData(), kNobody, kNobody) != 0)
        return QString();
    chmod(pattern.constData(), 0700);
    return folder;
}

bool DesktopSession::waitFor(const std::function<bool()>& ready, int ms) {
    QElapsedTimer t;
    t.start();
    while (!ready()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

QString DesktopSession::tail(const QString& path, int lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no %1)").arg(path);
    const QStringList all = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    return all.mid(std::max(0, int(all.size()) - lines)).join(QLatin1Char('\n'));
}

bool DesktopSession::startInput(const QProcessEnvironment& env, int width, int height) {
    m_input.setProcessEnvironment(env);
    m_input.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_input.start(SessionAccount::reachable(QStringLiteral(TAVRIO_TEST_VINPUT)),
                  {QString::number(width), QString::number(height)});
    return m_input.waitForReadyRead(30000) && m_input.readLine().startsWith("ready");
}

void DesktopSession::stopInput() {
    if (m_input.state() == QProcess::NotRunning)
        return;
    m_input.closeWriteChannel();
    if (!m_input.waitForFinished(2000))
        m_input.kill();
    m_input.waitForFinished(2000);
}

bool DesktopSession::send(const QStringList& lines) {
    if (m_input.state() != QProcess::Running)
        return false;
    m_input.write((lines.join(QLatin1Char('\n')) + QStringLiteral("\nsync\n")).toUtf8());
    while (m_input.waitForReadyRead(10000)) {
        while (m_input.canReadLine()) {
            if (m_input.readLine().startsWith("ok"))
                return true;
        }
    }
    return false;
}
