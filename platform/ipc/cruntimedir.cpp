#include "platform/ipc/cruntimedir.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ccommandline.h"

namespace {

QString userName() {
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name[0] != 0)
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::geteuid());
}

// Makes the folder when it is missing; an existing one is taken only when it is private, and
// is never re-moded, because a folder someone else made could have been used already.
QString privateFolder(const QString& path) {
    if (QDir::isRelativePath(path))
        return QString();
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    return CRuntimeDir::isPrivate(path) ? path : QString();
}

} // namespace

bool CRuntimeDir::isPrivate(const QString& path) {
    struct stat info = {};
    // A relative path names another folder from every working folder, so a second launch or
    // --quit started elsewhere would never find the sockets there.
    if (path.isEmpty() || QDir::isRelativePath(path) ||
        ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString CRuntimeDir::path() {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty()) {
        if (isPrivate(xdg))
            return xdg;
        qWarning(
            "%s",
            qPrintable(
                CCommandLine::terminalText(
                    QDir::isRelativePath(xdg)
                        ? QT_TRANSLATE_NOOP("CCommandLine", "XDG_RUNTIME_DIR %1 是相对路径；不使用")
                        : QT_TRANSLATE_NOOP("CCommandLine",
                                            "XDG_RUNTIME_DIR %1 不是本用户的私有文件夹；不使用"))
                    .arg(xdg)));
    }
    const QString temp = privateFolder(QDir::tempPath() + QStringLiteral("/runtime-") + userName());
    if (!temp.isEmpty())
        return temp;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || QDir::isRelativePath(cache) || !QDir().mkpath(cache))
        return QString();
    return privateFolder(cache + QStringLiteral("/tavrio-runtime"));
}
