#include "settings/cregularfile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>

int CRegularFile::open(const QString& path, struct stat* info, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
    if (fd < 0)
        return -1;
    if (::fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

QByteArray CRegularFile::read(const QString& path, qint64 maxBytes) {
    struct stat info;
    const int fd = open(path, &info);
    if (fd < 0)
        return QByteArray();
    QByteArray bytes;
    {
        QFile file;
        if (file.open(fd, QIODevice::ReadOnly)) {
            bytes = file.read(maxBytes);
            if (file.error() != QFileDevice::NoError)
                bytes = QByteArray();
            else if (bytes.isNull())
                bytes = QByteArray("");
        }
    }
    ::close(fd);
    return bytes;
}
