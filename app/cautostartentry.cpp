#include "app/cautostartentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

#include <unistd.h>

#include "settings/cregularfile.h"

namespace {

const QString kFileName = QStringLiteral("com.tavrio.Tavrio.desktop");
const QString kOldFileName = QStringLiteral("tavrio.desktop");
const QString kLinkName = QStringLiteral("tavrio");

// Characters that make an Exec argument need quotes.
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

QString xdgFolder(const char* variable, const QString& fallback) {
    QString folder = QString::fromLocal8Bit(qgetenv(variable));
    // Relative values are invalid and must be ignored.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        folder = QDir::homePath() + fallback;
    return folder;
}

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Replaces whatever is at path by a link to target, in one step.
bool placeLink(const QString& target, const QString& path) {
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    if (symlink(QFile::encodeName(target).constData(), QFile::encodeName(temporary).constData()) !=
        0)
        return false;
    if (rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) !=
        0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

} // namespace

CAutostartEntry::CAutostartEntry(QString folder, QString linkFolder)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
    , m_linkFolder(linkFolder.isEmpty() ? defaultLinkFolder() : std::move(linkFolder)) {}

QString CAutostartEntry::defaultFolder() {
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QStringLiteral("/autostart");
}

QString CAutostartEntry::defaultLinkFolder() {
    return xdgFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QStringLiteral("/tavrio");
}

QString CAutostartEntry::filePath() const {
    return m_folder + QLatin1Char('/') + kFileName;
}

QString CAutostartEntry::oldFilePath() const {
    return m_folder + QLatin1Char('/') + kOldFileName;
}

QString CAutostartEntry::linkPath() const {
    return m_linkFolder + QLatin1Char('/') + kLinkName;
}

QString CAutostartEntry::execArgument(const QString& program) {
    QString arg;
    bool quote = false;
    for (const QChar c : program) {
        if (kReserved.contains(c))
            quote = true;
        // Inside quotes these four are taken literally only when escaped.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            arg += QLatin1Char('\\');
        // A lone percent sign would start a field code.
        if (c == QLatin1Char('%'))
            arg += QLatin1Char('%');
        arg += c;
    }
    if (quote)
        arg = QLatin1Char('"') + arg + QLatin1Char('"');
    // The whole line is a string value too, whose own escape character is the backslash.
    arg.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return arg;
}

QString CAutostartEntry::programOfExec(const QString& value) {
    // The string value's own escapes first.
    QString line;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            line += c;
            continue;
        }
        const QChar e = value.at(++i);
        line += e == QLatin1Char('s')   ? QChar(' ')
                : e == QLatin1Char('n') ? QChar('\n')
                : e == QLatin1Char('t') ? QChar('\t')
                : e == QLatin1Char('r') ? QChar('\r')
                                        : e;
    }
    // Then the first argument, quoted or up to the first space.
    QString program;
    if (line.startsWith(QLatin1Char('"'))) {
        for (int i = 1; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == QLatin1Char('"'))
                break;
            if (c == QLatin1Char('\\') && i + 1 < line.size())
                program += line.at(++i);
            else
                program += c;
        }
    } else {
        program = line.section(QLatin1Char(' '), 0, 0);
    }
    return program.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

QByteArray CAutostartEntry::contents(const QString& program) {
    if (!QFileInfo(program).isAbsolute() || hasControlCharacter(program))
        return QByteArray();
    // TryExec is a plain string value: only its backslashes are escaped.
    QString tryExec = program;
    tryExec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Tavrio\n"
                                        "Exec=%1\n"
                                        "TryExec=%2\n"
                                        "Icon=tavrio\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execArgument(program), tryExec);
    return text.toUtf8();
}

CAutostartEntry::Outcome CAutostartEntry::enable(const QString& executable) const {
    QString program = executable;
    if (executable.contains(QLatin1Char('%')) && !hasControlCharacter(executable)) {
        if (linkPath().contains(QLatin1Char('%')))
            return Outcome::Refused;
        if (!QDir().mkpath(m_linkFolder) || !placeLink(executable, linkPath()))
            return Outcome::Failed;
        program = linkPath();
    }
    const QByteArray text = contents(program);
    if (text.isEmpty())
        return Outcome::Refused;
    if (!QDir().mkpath(m_folder))
        return Outcome::Failed;
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return Outcome::Failed;
    return Outcome::Done;
}

bool CAutostartEntry::disable() const {
    for (const QString& path : {filePath(), oldFilePath()}) {
        if (QFileInfo(path).isFile() && !QFile::remove(path))
            return false;
    }
    return true;
}

bool CAutostartEntry::adoptOldEntry() const {
    if (!QFileInfo(oldFilePath()).isFile())
        return true;
    if (exists())
        return QFile::remove(oldFilePath());
    return ::rename(QFile::encodeName(oldFilePath()).constData(),
                    QFile::encodeName(filePath()).constData()) == 0;
}

bool CAutostartEntry::isCurrent() const {
    QFile file(filePath());
    const QString named = program();
    return !named.isEmpty() && file.open(QIODevice::ReadOnly) &&
           file.read(64 * 1024) == contents(named);
}

bool CAutostartEntry::exists() const {
    return QFileInfo(filePath()).isFile();
}

QString CAutostartEntry::program() const {
    // Only the main group's Exec line; entries are small, a longer file is not ours. Only a
    // regular file is read: a FIFO put under the name would hold the window until written to.
    const QStringList lines =
        QString::fromUtf8(CRegularFile::read(filePath(), 64 * 1024)).split(QLatin1Char('\n'));
    bool mainGroup = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('[')))
            mainGroup = line.trimmed() == QLatin1String("[Desktop Entry]");
        else if (mainGroup && line.startsWith(QLatin1String("Exec=")))
            return programOfExec(line.mid(5).trimmed());
    }
    return QString();
}

bool CAutostartEntry::starts(const QString& executable) const {
    const QString named = program();
    if (named.isEmpty())
        return false;
    const QString target = QFileInfo(named).canonicalFilePath();
    return !target.isEmpty() && target == QFileInfo(executable).canonicalFilePath();
}
