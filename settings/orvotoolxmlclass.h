#pragma once

#include <QLocale>
#include <QString>

class QSaveFile;

// The user's settings: static members only, read and written by name on the GUI thread. Member
// names are also the element names of the settings file.
class OrvoToolXmlClass {
public:
    OrvoToolXmlClass() = delete;

    static int PenColor0;
    static int PenColor1;
    static int PenColor2;
    static int PenThickness;
    static int LaserPenSize;
    static int LaserPenColor;
    static int MagnifierSize;
    static int MagnifierColor;
    static int SportLightSize;
    static int SportLightTran;
    static int AutoStart;
    static int Language;
    static int ShowPrivacyWindow;
    static int ComModestyle;
    static int bRdioModestyle;
    static int bRdioDeskstyle;
    static int bRdioPPTstyle;
    static int bRdioJieorLink;
    static QString strLINKpath;
    static int bRidoDraworBlack;
    static int fbmousehave;
    static int fblaserhave;
    static int fbspothave;
    static int fbmaghave;
    // 1: the spotlight veils every monitor, not only the one under the pointer.
    static int SportLightAllScreens;
    // 1: a screenshot holds every monitor in one picture, not only the one under the pointer.
    static int ScreenshotAllScreens;
    static int Key2P;
    static int Key3P;
    static int Key4C;
    static int Key4P;
    // 1: the pen is heard from its receiver's own input nodes in an X11 session too (a Wayland
    // session always does so).
    static int ListenToReceiver;
    // 1: the pen's chords are kept from the programs where the receiver's nodes and /dev/uinput
    // can be opened (the receiver read exclusively, everything else handed on); 0: listen only.
    static int KeepChords;
    static bool ifirstRun;
    static QString filePath;

    // Settings files deeper or larger than this are treated as not well-formed: nesting beyond
    // it would overflow the stack of the recursive parser and writer.
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxFileBytes = 1 << 20;

    // Chooses the settings file (creating it from the built-in default on first start), sets
    // filePath and loads every known element into the record. Failures are silent. A new file
    // takes its language from locale: Chinese for a Chinese locale, English otherwise.
    static void OrvoXmlRead(const QLocale& locale = QLocale::system());
    // The same with the two candidate folders given: the application's own folder (empty for
    // none), and the per-user configuration folder used when the first cannot hold a file of
    // this user that saves replace whole. Only a regular file owned by this user and writable
    // by no other account is read. A file that does not parse, or lacks the root and Setting
    // group, is kept beside as "TavrioSetting.xml.broken" and replaced by the built-in default;
    // a good file that lacks a setting gets it with the value the record runs with.
    static void OrvoXmlRead(const QString& appDir, const QString& userConfigDir,
                            const QLocale& locale = QLocale(QLocale::English));
    // The built-in default as a new file for that locale holds it.
    static QByteArray defaultFileFor(const QLocale& locale);
    // Whether dir is a folder of the program's own (a build or an unpacked folder), where its
    // settings may live beside it: not an installed copy's programs folder, not a folder of
    // searchPath (PATH), not one that other accounts can write to.
    static bool isOwnProgramFolder(const QString& dir, const QString& searchPath);
    // Stores one value in the file at path, keeping everything else of the document.
    static void updateXmlField(QString path, QString elementName, QString value);

    // The integer member the file stores under that element name; null for strLINKpath and
    // for names the file does not store.
    static int* intMember(const QString& name);

    // Puts every member back to its compile-time default (tests start each case from there).
    static void resetToDefaults();

    // Runs after updateXmlField has written the new document and before it replaces the file;
    // a test cancels the write here to stand for a crash at that moment. Null in the program.
    static void (*beforeCommitHook)(QSaveFile& file);
};
