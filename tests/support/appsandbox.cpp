#include "support/appsandbox.h"

#include <QDir>
#include <QFile>

#include "support/sessionaccount.h"

bool AppSandbox::prepareFolders() {
    return m_dir.isValid() && QDir().mkpath(path(QStringLiteral("app"))) &&
           QDir().mkpath(path(QStringLiteral("home/.config/tavrio"))) &&
           QDir().mkpath(path(QStringLiteral("run"))) &&
           QFile::setPermissions(path(QStringLiteral("run")),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool AppSandbox::writeSettings(const QString& name, const QByteArray& settings) {
    QFile builtIn(QStringLiteral(":/TavrioSetting.xml"));
    QFile file(name);
    if (!builtIn.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray answered = "<ShowPrivacyWindow>0</ShowPrivacyWindow>" + settings;
    return file.write(builtIn.readAll().replace("<Setting>", "<Setting>" + answered)) > 0;
}

bool AppSandbox::prepare(const QByteArray& settings, const QString& from) {
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!prepareFolders() ||
        !QFile::copy(from.isEmpty() ? SessionAccount::reachable(QStringLiteral(TAVRIO_BINARY))
                                    : from,
                     binary()) ||
        !QFile::setPermissions(binary(), ownerOnly))
        return false;
    return writeSettings(path(QStringLiteral("app/TavrioSetting.xml")), settings);
}

bool AppSandbox::prepareInstalled(const QString& installed, const QByteArray& settings) {
    m_installed = installed;
    return prepareFolders() &&
           writeSettings(path(QStringLiteral("home/.config/tavrio/TavrioSetting.xml")), settings);
}

QProcessEnvironment AppSandbox::environment(const QString& display) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return env;
}
