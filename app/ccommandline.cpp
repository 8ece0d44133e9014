#include "app/ccommandline.h"

#include <QCommandLineParser>
#include <QTranslator>

namespace {

constexpr char kContext[] = "CCommandLine";

struct OptionText {
    const char* shown; // as the help lists it
    const char* description;
};

const char* const kUsage = QT_TRANSLATE_NOOP("CCommandLine", "用法：tavrio [选项]");
const char* const kDescription =
    QT_TRANSLATE_NOOP("CCommandLine", "把 Tavrio 演示笔的按键变成演示操作，在后台运行。");
const char* const kOptionsTitle = QT_TRANSLATE_NOOP("CCommandLine", "选项：");
const char* const kWithoutOption = QT_TRANSLATE_NOOP("CCommandLine", "不带选项时与 --show 相同。");
const OptionText kOptions[] = {
    {"-h, --help", QT_TRANSLATE_NOOP("CCommandLine", "显示此帮助并退出")},
    {"-v, --version", QT_TRANSLATE_NOOP("CCommandLine", "显示版本并退出")},
    {"    --show",
     QT_TRANSLATE_NOOP("CCommandLine", "显示正在运行的副本的设置窗口，没有时启动程序")},
    {"    --quit", QT_TRANSLATE_NOOP("CCommandLine", "让正在运行的副本正常退出")},
};
const char* const kUnknownOption = QT_TRANSLATE_NOOP("CCommandLine", "tavrio: 未知选项“%1”");
const char* const kTakesNoValue = QT_TRANSLATE_NOOP("CCommandLine", "tavrio: 选项“%1”不接受值");
const char* const kUnexpectedArgument = QT_TRANSLATE_NOOP("CCommandLine", "tavrio: 多余的参数“%1”");
const char* const kQuitAndShow =
    QT_TRANSLATE_NOOP("CCommandLine", "tavrio: --quit 与 --show 不能同时使用");
const char* const kNoCopyRunning = QT_TRANSLATE_NOOP("CCommandLine", "tavrio: 没有正在运行的副本");
const char* const kDidNotEnd =
    QT_TRANSLATE_NOOP("CCommandLine", "tavrio: 正在运行的副本没有在 %1 秒内退出");
const char* const kCannotOpenDisplay = QT_TRANSLATE_NOOP(
    "CCommandLine", "tavrio: 无法打开 X 显示“%1”；DISPLAY 必须指向正在运行的 X 服务器");
const char* const kDisplayDoesNotAnswer = QT_TRANSLATE_NOOP(
    "CCommandLine", "tavrio: X 显示“%1”没有应答；DISPLAY 必须指向正在运行的 X 服务器");
const char* const kCannotReachCompositor = QT_TRANSLATE_NOOP(
    "CCommandLine", "tavrio: 无法连接 Wayland 显示“%1”；WAYLAND_DISPLAY 必须指向正在运行的合成器");
const char* const kDidNotAnswer =
    QT_TRANSLATE_NOOP("CCommandLine", "tavrio: 正在运行的副本没有在 %1 秒内回应，可能已暂停或卡住");
const char* const kRefused =
    QT_TRANSLATE_NOOP("CCommandLine", "tavrio: 程序的套接字拒绝了退出请求");

// The source texts are Chinese; every other language reads the English catalogue.
class Catalogue {
public:
    explicit Catalogue(const QLocale& locale) {
        if (locale.language() != QLocale::Chinese)
            m_translator.load(QStringLiteral(":/language_qm/lang_En.qm"));
    }
    QString operator()(const char* source) const {
        const QString translated = m_translator.translate(kContext, source);
        return translated.isEmpty() ? QString::fromUtf8(source) : translated;
    }

private:
    QTranslator m_translator;
};

// The argument as the user typed it, for an option name the parser reports without dashes.
QString typedForm(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break;
        const QString bare = argument.section(QLatin1Char('='), 0, 0);
        if (bare == QLatin1Char('-') + name || bare == QLatin1String("--") + name)
            return bare;
    }
    return QLatin1String("--") + name;
}

// The usage line and the options, as the help and every error show them.
QString usage(const Catalogue& text) {
    QString out = text(kUsage) + QLatin1String("\n\n") + text(kOptionsTitle) + QLatin1Char('\n');
    for (const OptionText& option : kOptions) {
        out += QStringLiteral("  %1  %2\n")
                   .arg(QString::fromLatin1(option.shown), -14)
                   .arg(text(option.description));
    }
    return out + text(kWithoutOption) + QLatin1Char('\n');
}

} // namespace

CCommandLine CCommandLine::parse(const QStringList& arguments, const QLocale& locale) {
    const Catalogue text(locale);
    QCommandLineParser parser;
    // Single-dash words are whole option names, so "-quit" is --quit and "-bogus" is reported
    // as it was typed rather than letter by letter.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption show(QStringLiteral("show"));
    const QCommandLineOption quit(QStringLiteral("quit"));
    parser.addOptions({help, version, show, quit});

    CCommandLine result;
    const auto fail = [&](const QString& line) {
        result.m_request = Request::Error;
        result.m_message = line + QLatin1Char('\n') + usage(text);
        return result;
    };
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return fail(text(kUnknownOption).arg(typedForm(arguments, unknown.first())));
        // Every option is a plain switch, so what else fails is a value given to one.
        for (const QString& argument : arguments.mid(1)) {
            if (argument.startsWith(QLatin1Char('-')) && argument.contains(QLatin1Char('=')))
                return fail(text(kTakesNoValue).arg(argument.section(QLatin1Char('='), 0, 0)));
        }
        return fail(text(kUnknownOption).arg(arguments.mid(1).join(QLatin1Char(' '))));
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(text(kUnexpectedArgument).arg(parser.positionalArguments().first()));

    if (parser.isSet(help)) {
        result.m_request = Request::Help;
        result.m_message = text(kDescription) + QLatin1String("\n\n") + usage(text);
    } else if (parser.isSet(version)) {
        result.m_request = Request::Version;
        result.m_message = QStringLiteral("tavrio " TAVRIO_VERSION "\n");
    } else if (parser.isSet(quit) && parser.isSet(show)) {
        return fail(text(kQuitAndShow));
    } else if (parser.isSet(quit)) {
        result.m_request = Request::Quit;
    }
    return result;
}

CCommandLine CCommandLine::parse(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return parse(arguments, userLocale());
}

int CCommandLine::exitCode() const {
    return m_request == Request::Error ? kUsageExitCode : 0;
}

QString CCommandLine::noCopyRunning(const QLocale& locale) {
    return Catalogue(locale)(kNoCopyRunning) + QLatin1Char('\n');
}

QString CCommandLine::copyDidNotEnd(const QLocale& locale, int seconds) {
    return Catalogue(locale)(kDidNotEnd).arg(seconds) + QLatin1Char('\n');
}

QString CCommandLine::cannotOpenDisplay(const QLocale& locale, const QString& name) {
    return Catalogue(locale)(kCannotOpenDisplay).arg(name) + QLatin1Char('\n');
}

QString CCommandLine::displayDoesNotAnswer(const QLocale& locale, const QString& name) {
    return Catalogue(locale)(kDisplayDoesNotAnswer).arg(name) + QLatin1Char('\n');
}

QString CCommandLine::cannotReachCompositor(const QLocale& locale, const QString& name) {
    return Catalogue(locale)(kCannotReachCompositor).arg(name) + QLatin1Char('\n');
}

QString CCommandLine::terminalText(const char* source) {
    return Catalogue(userLocale())(source);
}

QString CCommandLine::copyDidNotAnswer(const QLocale& locale, int seconds) {
    return Catalogue(locale)(kDidNotAnswer).arg(seconds) + QLatin1Char('\n');
}

QString CCommandLine::copyRefused(const QLocale& locale) {
    return Catalogue(locale)(kRefused) + QLatin1Char('\n');
}

QLocale CCommandLine::userLocale() {
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? QLocale::system() : QLocale(languages.first());
}
