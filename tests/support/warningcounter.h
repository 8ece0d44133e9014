#pragma once

#include <atomic>

#include <QByteArray>
#include <QtGlobal>

// Counts the warnings that carry a text, from any thread, while it lives; they are not printed.
class WarningCounter {
public:
    explicit WarningCounter(const QByteArray& text);
    ~WarningCounter();
    WarningCounter(const WarningCounter&) = delete;
    WarningCounter& operator=(const WarningCounter&) = delete;

    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    static inline QByteArray s_text;
    static inline std::atomic<int> s_count{0};
    QtMessageHandler m_previous = nullptr;
};
