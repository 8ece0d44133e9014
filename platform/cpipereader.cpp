#include "platform/cpipereader.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CPipeReader* CPipeReader::open(QObject* parent, Ended ended, Enough enough) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    // The writer's end blocks: the other side writes as fast as we read.
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) & ~O_NONBLOCK);
    return new CPipeReader(parent, fds[0], fds[1], std::move(ended), std::move(enough));
}

CPipeReader::CPipeReader(QObject* parent, int readEnd, int writeEnd, Ended ended, Enough enough)
    : QObject(parent)
    , m_read(readEnd)
    , m_write(writeEnd)
    , m_ended(std::move(ended))
    , m_enough(std::move(enough))
    , m_notifier(new QSocketNotifier(readEnd, QSocketNotifier::Read, this)) {
    connect(m_notifier, &QSocketNotifier::activated, this, &CPipeReader::readSome);
}

CPipeReader::~CPipeReader() {
    closeWriteEnd();
    if (m_read >= 0)
        close(m_read);
}

void CPipeReader::closeWriteEnd() {
    if (m_write >= 0)
        close(m_write);
    m_write = -1;
}

void CPipeReader::readSome() {
    if (!m_ended)
        return;
    char chunk[65536];
    while (true) {
        const ssize_t n = read(m_read, chunk, sizeof chunk);
        if (n > 0) {
            m_data.append(chunk, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            if (m_enough && m_enough(m_data))
                handOver();
            return;
        }
        break;
    }
    handOver();
}

void CPipeReader::handOver() {
    m_notifier->setEnabled(false);
    const Ended ended = std::move(m_ended);
    m_ended = nullptr;
    deleteLater();
    if (ended)
        ended(m_data);
}
