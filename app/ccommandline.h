#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// What the command line asks for. It is decided before anything starts, without an application
// object or an X connection, so that --help and --version work anywhere. Texts follow the
// locale's language: Chinese for a Chinese locale, English otherwise.
class CCommandLine {
public:
    enum class Request {
        Start,   // no option or --show: start, or show the running copy's window
        Quit,    // --quit: ask the running copy to end
        Help,    // print message() on stdout, exit 0
        Version, // print message() on stdout, exit 0
        Error,   // print message() on stderr, exit 2
    };
    static constexpr int kUsageExitCode = 2;

    // arguments include the program name, as argv does.
    static CCommandLine parse(const QStringList& arguments, const QLocale& locale);
    // The process's own arguments in the user's language.
    static CCommandLine parse(int argc, char** argv);

    Request request() const { return m_request; }
    // The text to print for Help, Version and Error, ending in a newline.
    QString message() const { return m_message; }
    int exitCode() const;

    // One line for a --quit that found no copy running, one whose copy did not end in time, did
    // not answer in time, or closed the connection or answered something else.
    static QString noCopyRunning(const QLocale& locale);
    static QString copyDidNotEnd(const QLocale& locale, int seconds);
    static QString copyDidNotAnswer(const QLocale& locale, int seconds);
    static QString copyRefused(const QLocale& locale);

    // The lines start-up prints when the display cannot be had: X's cannot be opened or does
    // not answer, the Wayland compositor cannot be reached.
    static QString cannotOpenDisplay(const QLocale& locale, const QString& name);
    static QString displayDoesNotAnswer(const QLocale& locale, const QString& name);
    static QString cannotReachCompositor(const QLocale& locale, const QString& name);

    // Any other text the program prints on the terminal, given as a QT_TRANSLATE_NOOP source of
    // the context "CCommandLine", in the user's language.
    static QString terminalText(const char* source);

    // The locale whose language the texts follow: the first of the user's interface languages.
    static QLocale userLocale();

private:
    Request m_request = Request::Start;
    QString m_message;
};
