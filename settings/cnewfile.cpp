#include "settings/cnewfile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>

namespace {

constexpr int kTempNameTries = 100;

QByteArray randomTempName() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = ".tavrio-new-";
    for (int i = 0; i < 8; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))];
    return name;
}

} // namespace

CNewFile::CNewFile(int folderFd, mode_t mode)
    : m_folderFd(folderFd) {
    open(mode);
}

CNewFile::CNewFile(const QString& folder, mode_t mode)
    : m_folderFd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    , m_ownsFolderFd(true) {
    open(mode);
}

CNewFile::~CNewFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_tempName.isEmpty())
        ::unlinkat(m_folderFd, m_tempName.constData(), 0);
    if (m_ownsFolderFd && m_folderFd >= 0)
        ::close(m_folderFd);
}

void CNewFile::open(mode_t mode) {
    if (m_folderFd < 0)
        return;
    m_fd = ::openat(m_folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (m_fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return;
    // A new name of our own: O_EXCL with O_NOFOLLOW neither opens what is there nor follows a
    // link planted under that name.
    for (int i = 0; i < kTempNameTries && m_fd < 0; ++i) {
        const QByteArray name = randomTempName();
        m_fd = ::openat(m_folderFd, name.constData(),
                        O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd >= 0)
            m_tempName = name;
        else if (errno != EEXIST)
            return;
    }
}

bool CNewFile::write(const QByteArray& bytes) {
    if (m_fd < 0)
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool CNewFile::sync() {
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

bool CNewFile::link(const QByteArray& name) {
    if (m_fd < 0 || m_linked)
        return false;
    if (m_tempName.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        m_linked = ::linkat(AT_FDCWD, self.constData(), m_folderFd, name.constData(),
                            AT_SYMLINK_FOLLOW) == 0;
    } else {
        m_linked =
            ::linkat(m_folderFd, m_tempName.constData(), m_folderFd, name.constData(), 0) == 0;
        if (m_linked) {
            ::unlinkat(m_folderFd, m_tempName.constData(), 0);
            m_tempName.clear();
        }
    }
    return m_linked;
}
