#include "support/sessionaccount.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdlib>
#include <grp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SessionAccount {

namespace {

constexpr uid_t kNobody = 65534;

// Where enter() put the copies and the installed build; empty before.
QString g_copies;
QString g_prefix;

// Installs the build under folder/prefix, readable by every account.
bool installForTheAccount(const QString& folder) {
    const QString prefix = folder + QStringLiteral("/prefix");
    QProcess install;
    install.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    install.setStandardOutputFile(QProcess::nullDevice());
    install.start(QStringLiteral(TAVRIO_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(TAVRIO_BUILD_DIR),
                   QStringLiteral("--prefix"), prefix});
    if (!install.waitForFinished(120000) || install.exitCode() != 0)
        return false;
    if (QProcess::execute(QStringLiteral("chmod"),
                          {QStringLiteral("-R"), QStringLiteral("a+rX"), prefix}) != 0)
        return false;
    g_prefix = prefix;
    return true;
}

// The build's files the account runs, copied where it can: the program and the virtual input.
bool copyForTheAccount(const QString& folder) {
    g_copies = folder + QStringLiteral("/bin");
    if (!QDir().mkpath(g_copies) || chmod(QFile::encodeName(g_copies).constData(), 0755) != 0)
        return false;
    for (const QString& file :
         {QStringLiteral(TAVRIO_BINARY), QStringLiteral(TAVRIO_TEST_VINPUT)}) {
        if (!QFile::copy(file, reachable(file)))
            return false;
    }
    for (const QString& name : QDir(g_copies).entryList(QDir::Files))
        chmod(QFile::encodeName(QDir(g_copies).filePath(name)).constData(), 0755);
    return true;
}

[[noreturn]] void waitAndLeave(pid_t child, const QString& folder) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const QString shots = qEnvironmentVariable("TAVRIO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        const QDir saved(folder + QStringLiteral("/shots"));
        for (const QString& name : saved.entryList(QDir::Files)) {
            QFile::remove(QDir(shots).filePath(name));
            QFile::copy(saved.filePath(name), QDir(shots).filePath(name));
        }
    }
    QDir(folder).removeRecursively();
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

} // namespace

bool enter(QString* why) {
    if (geteuid() != 0)
        return true;
    // Under /tmp: the test's own folders may be private to root.
    QByteArray folder = QByteArrayLiteral("/tmp/tavrio-account-XXXXXX");
    if (!mkdtemp(folder.data())) {
        *why = QStringLiteral("no folder for the account");
        return false;
    }
    const QByteArray home = folder + "/home", run = folder + "/run", shots = folder + "/shots";
    for (const QByteArray& path : {folder, home, run, shots}) {
        if ((path != folder && mkdir(path.constData(), 0700) != 0) ||
            chown(path.constData(), kNobody, kNobody) != 0 || chmod(path.constData(), 0700) != 0) {
            *why = QStringLiteral("cannot prepare %1").arg(QString::fromLocal8Bit(path));
            return false;
        }
    }
    if (!copyForTheAccount(QString::fromLocal8Bit(folder))) {
        *why = QStringLiteral("cannot copy the build's files for the account");
        return false;
    }
    if (!installForTheAccount(QString::fromLocal8Bit(folder))) {
        *why = QStringLiteral("cannot install the build for the account");
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        *why = QStringLiteral("cannot fork");
        return false;
    }
    if (child > 0)
        waitAndLeave(child, QString::fromLocal8Bit(folder));
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
        *why = QStringLiteral("cannot become nobody");
        return false;
    }
    // A change of account makes the process's /proc entries root's; the portal reads them.
    prctl(PR_SET_DUMPABLE, 1);
    qputenv("HOME", home);
    qputenv("XDG_RUNTIME_DIR", run);
    qputenv("TMPDIR", folder);
    if (qEnvironmentVariableIsSet("TAVRIO_SCREENSHOT_DIR"))
        qputenv("TAVRIO_SCREENSHOT_DIR", shots);
    return true;
}

QString installedPrefix() {
    return g_prefix;
}

QString reachable(const QString& path) {
    if (g_copies.isEmpty())
        return path;
    return g_copies + QLatin1Char('/') + QFileInfo(path).fileName();
}

} // namespace SessionAccount
