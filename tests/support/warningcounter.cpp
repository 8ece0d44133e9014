#include "support/warningcounter.h"

#include <QString>

WarningCounter::WarningCounter(const QByteArray& text) {
    s_text = text;
    s_count = 0;
    m_previous = qInstallMessageHandler(&WarningCounter::handle);
}

WarningCounter::~WarningCounter() {
    qInstallMessageHandler(m_previous);
}

void WarningCounter::handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && message.toUtf8().contains(s_text))
        ++s_count;
}
