#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QString>

// Reading files that someone else may have replaced: only a regular file is read. The path is
// opened without blocking and its type checked on what was opened, so a FIFO put there cannot
// hang the caller until a writer comes, nor a device feed it without end.
class CRegularFile {
public:
    // A descriptor of the regular file at path, opened read-only (plus flags, O_NOFOLLOW say),
    // with info filled in; -1 when there is none (errno ENOENT, ENOTDIR) or it is something else
    // (errno EINVAL) or cannot be opened. The caller closes it.
    static int open(const QString& path, struct stat* info, int flags = 0);
    // At most maxBytes of the regular file at path; null when open() gives none or reading
    // fails.
    static QByteArray read(const QString& path, qint64 maxBytes);
};
