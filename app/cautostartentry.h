#pragma once

#include <QString>

// Our entry in the desktop's list of programs started at login ("com.tavrio.Tavrio.desktop",
// the desktop entry's own id, in the autostart folder of the XDG configuration home; earlier
// versions wrote "tavrio.desktop").  Its TryExec line makes the session skip an entry whose
// program is gone. Written as plain text and read by the
// session itself: nothing here runs a shell or builds a command line from user text.
//
// Launchers look the program up before they expand the entry's "%%", so a program whose path
// holds a "%" is started through a link without one, which we keep in our data folder.
class CAutostartEntry {
public:
    enum class Outcome {
        Done,
        // The program's path cannot be stated in an entry (a tab or a line break in it).
        Refused,
        // The entry (or the link it names) could not be written or removed.
        Failed,
    };

    // folder: the autostart folder; empty means $XDG_CONFIG_HOME/autostart, or
    // ~/.config/autostart when that variable is unset or not an absolute path. linkFolder: where
    // the link for a path with "%" goes; empty means $XDG_DATA_HOME/tavrio (~/.local/share/tavrio).
    explicit CAutostartEntry(QString folder = QString(), QString linkFolder = QString());

    static QString defaultFolder();
    static QString defaultLinkFolder();
    QString filePath() const;
    QString oldFilePath() const;
    QString linkPath() const;

    // Writes the entry that starts executable (an absolute path) at login.
    Outcome enable(const QString& executable) const;
    // Removes our entry if there is one, under either name; false only when it exists and stays.
    bool disable() const;
    // Gives an entry of an earlier version, under the old name, the current name; false when
    // one is there and stays under the old name.
    bool adoptOldEntry() const;
    // Whether the entry holds the lines contents() writes for the program it names.
    bool isCurrent() const;
    bool exists() const;
    // The program our entry's Exec line names; empty when there is no entry or no Exec line.
    QString program() const;
    // Whether our entry exists and starts executable, directly or through a link.
    bool starts(const QString& executable) const;

    // The entry's text for an Exec line naming program; empty when program is not an absolute
    // path or holds control characters, which an Exec line cannot carry.
    static QByteArray contents(const QString& program);
    // program as one argument of an Exec line, quoted where the desktop entry rules need it.
    static QString execArgument(const QString& program);
    // The first argument of an Exec value as written in the file, unquoted and unescaped.
    static QString programOfExec(const QString& value);

private:
    QString m_folder;
    QString m_linkFolder;
};
