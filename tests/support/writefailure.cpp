#include "support/writefailure.h"

#include <QFile>

WriteFailure::WriteFailure(Kind kind, const QString& folder, int sizeBytes)
    : m_kind(kind)
    , m_folder(folder) {
    if (kind != FileSizeLimit)
        m_tmpfs = std::make_unique<TmpfsFolder>(folder, sizeBytes);
}

WriteFailure::~WriteFailure() {
    end();
    m_tmpfs.reset();
}

bool WriteFailure::isPossible() const {
    return !m_tmpfs || m_tmpfs->isMounted();
}

bool WriteFailure::begin() {
    if (m_tmpfs)
        return m_tmpfs->fillSpace(m_kind == OneFreePage ? 4096 : 0);
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    m_previousLimit = limit;
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = 4096;
    m_limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    return m_limited;
}

void WriteFailure::end() {
    if (m_limited) {
        ::setrlimit(RLIMIT_FSIZE, &m_previousLimit);
        std::signal(SIGXFSZ, m_previousHandler);
        m_limited = false;
    }
    if (m_tmpfs)
        QFile::remove(m_folder + QStringLiteral("/fill-space"));
}
