#include "support/fifoguard.h"

#include <chrono>

#include <QDir>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

FifoGuard::FifoGuard(const QString& path)
    : m_path(QFile::encodeName(path)) {
    struct stat info;
    if (::lstat(m_path.constData(), &info) != 0 || !S_ISFIFO(info.st_mode))
        return;
    m_thread = std::thread([this] {
        while (!m_stop) {
            if (openWaits())
                m_waited = true;
            // Opens only while a reader has the FIFO open or waits to. A reader that began to
            // wait just now is still in its open() a moment after this one wakes it.
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                if (openWaits())
                    m_waited = true;
                watch(fd);
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

FifoGuard::~FifoGuard() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool FifoGuard::openWaits() const {
    // The system call each thread is in, with its arguments: "257 0xdirfd 0xpath 0xflags ...".
    const QDir tasks(QStringLiteral("/proc/self/task"));
    QFile memory(QStringLiteral("/proc/self/mem"));
    if (!memory.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile call(tasks.filePath(task) + QStringLiteral("/syscall"));
        if (!call.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = call.readAll().simplified().split(' ');
        bool ok = false;
        const long number = fields.value(0).toLong(&ok);
        int pathField = 0;
        if (ok && number == SYS_openat)
            pathField = 2;
#ifdef SYS_open
        else if (ok && number == SYS_open)
            pathField = 1;
#endif
        if (pathField == 0 || fields.size() <= pathField + 1)
            continue;
        const qulonglong flags = fields.value(pathField + 1).toULongLong(nullptr, 0);
        const qint64 address = qint64(fields.value(pathField).toULongLong(nullptr, 0));
        // Read through the memory file: the name may be gone by the time it is read.
        if ((flags & O_NONBLOCK) != 0 || !memory.seek(address))
            continue;
        const QByteArray name = memory.read(m_path.size() + 1);
        if (name == m_path + '\0')
            return true;
    }
    return false;
}

void FifoGuard::watch(int fd) {
    if (::write(fd, "x", 1) != 1)
        return;
    while (!m_stop) {
        int unread = 0;
        if (::ioctl(fd, FIONREAD, &unread) == 0 && unread == 0) {
            m_read = true;
            return;
        }
        // The writing end reports an error once no reader is left.
        pollfd end{fd, 0, 0};
        if (::poll(&end, 1, 1) > 0 && (end.revents & POLLERR) != 0)
            return;
    }
}
