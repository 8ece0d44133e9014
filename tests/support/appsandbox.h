#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A private copy of the program in a temporary folder, with its own home, configuration and
// runtime folders, so that a test runs the real binary without touching the user's files.
class AppSandbox {
public:
    // Copies the binary to app/tavrio and writes app/TavrioSetting.xml from the built-in default
    // with the privacy dialog already answered; each element of `settings` takes the place of
    // the default's of that name, or is added to the start of <Setting> where it has none.
    // `from` is the program to copy, the one of this build when empty.
    bool prepare(const QByteArray& settings = QByteArray(), const QString& from = QString());
    // The same for an installed binary, run where it is: its settings file is the per-user one
    // under the sandbox's home.
    bool prepareInstalled(const QString& installed, const QByteArray& settings = QByteArray());

    QString binary() const {
        return m_installed.isEmpty() ? path(QStringLiteral("app/tavrio")) : m_installed;
    }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // The environment of the program on that X display, drawing its pages in software.
    QProcessEnvironment environment(const QString& display) const;

private:
    bool prepareFolders();
    bool writeSettings(const QString& file, const QByteArray& settings);

    QTemporaryDir m_dir;
    QString m_installed;
};
