#include "support/appsandbox.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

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
    // Each setting given takes the place of the default's element of that name, which would
    // otherwise be read after it and win.
    QByteArray content = builtIn.readAll();
    const QRegularExpression element(QStringLiteral("<(\\w+)>[^<]*</\\1>"));
    QByteArray added;
    const QString given =
        QStringLiteral("<ShowPrivacyWindow>0</ShowPrivacyWindow>") + QString::fromUtf8(settings);
    for (auto match = element.globalMatch(given); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        const QRegularExpression old(QStringLiteral("<%1>[^<]*</%1>").arg(m.captured(1)));
        QString text = QString::fromUtf8(content);
        if (text.contains(old))
            content = text.replace(old, m.captured(0)).toUtf8();
        else
            added += m.captured(0).toUtf8();
    }
    return file.write(content.replace("<Setting>", "<Setting>" + added)) > 0;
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
