#include "control/mainwindow.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/cautostartentry.h"
#include "control/pagemessage.h"
#include "input/ckeyboardhandler.h"
#include "settings/orvotoolxmlclass.h"

namespace {

using Xml = OrvoToolXmlClass;
using namespace PageMessage;

struct Field {
    const char* element;
    int* member;
};

// The field a numeric message sets; a null member for ids that set nothing.
Field numericField(int id, int var1) {
    switch (id) {
    case SpotlightTransparency:
        return {"SportLightTran", &Xml::SportLightTran};
    case SpotlightSize:
        return {"SportLightSize", &Xml::SportLightSize};
    case MagnifierColour:
        return {"MagnifierColor", &Xml::MagnifierColor};
    case MagnifierSize:
        return {"MagnifierSize", &Xml::MagnifierSize};
    case LaserColour:
        return {"LaserPenColor", &Xml::LaserPenColor};
    case LaserSize:
        return {"LaserPenSize", &Xml::LaserPenSize};
    case PenColour0:
        return {"PenColor0", &Xml::PenColor0};
    case PenColour1:
        return {"PenColor1", &Xml::PenColor1};
    case PenColour2:
        return {"PenColor2", &Xml::PenColor2};
    case PenThickness:
        return {"PenThickness", &Xml::PenThickness};
    case Key4Click:
        return {"Key4C", &Xml::Key4C};
    case Key4Press:
        return {"Key4P", &Xml::Key4P};
    case ChoicePair:
        switch (var1) {
        case Key2DoubleChoice:
            return {"bRdioModestyle", &Xml::bRdioModestyle};
        case Key3LongChoice:
            return {"bRdioDeskstyle", &Xml::bRdioDeskstyle};
        case Key4LongChoice:
            return {"bRdioPPTstyle", &Xml::bRdioPPTstyle};
        case QButtonChoice:
            return {"bRdioJieorLink", &Xml::bRdioJieorLink};
        case QButtonLongChoice:
            return {"bRidoDraworBlack", &Xml::bRidoDraworBlack};
        default:
            return {nullptr, nullptr};
        }
    case ToolSettingsShown:
        return {"ComModestyle", &Xml::ComModestyle};
    case SpotlightAllScreens:
        return {"SportLightAllScreens", &Xml::SportLightAllScreens};
    case ScreenshotAllScreens:
        return {"ScreenshotAllScreens", &Xml::ScreenshotAllScreens};
    default:
        return {nullptr, nullptr};
    }
}

bool isToolFlag(const QString& name) {
    return name == QLatin1String("fbmousehave") || name == QLatin1String("fblaserhave") ||
           name == QLatin1String("fbspothave") || name == QLatin1String("fbmaghave");
}

} // namespace

void MainWindow::recvQmlMessage1(int id, int var1, int var2) {
    if (id == HideWindow) {
        hide();
        return;
    }
    const Field field = numericField(id, var1);
    if (!field.member)
        return;
    // The choice buttons name their pair in var1 and carry the choice in var2.
    *field.member = id == ChoicePair ? var2 : var1;
    Xml::updateXmlField(Xml::filePath, QString::fromLatin1(field.element),
                        QString::number(*field.member));
    if (id == Key4Click)
        longKeyArmed = true;
}

void MainWindow::recvSwitchres(QString Pagename, QString var1, QString var2) {
    Q_UNUSED(var2);
    if (Pagename == QLatin1String("MainWindow")) {
        keyTestShown = false;
        showPage(Page::Main);
    } else if (Pagename == QLatin1String("HelpWindow")) {
        showPage(Page::Help);
    } else if (Pagename == QLatin1String("SetWindow")) {
        // The entry may have changed behind our back since the page was last filled.
        refreshAutostart();
        SetValue(setPageRoot, QStringLiteral("set_autostart"), Xml::AutoStart, autostartProblem);
        showPage(Page::Settings);
    } else if (Pagename == QLatin1String("KeyTextWindow")) {
        keyTestShown = true;
        showPage(Page::KeyTest);
    } else if (Pagename == QLatin1String("Exit") || Pagename == QLatin1String("Min")) {
        hide();
    } else if (Pagename == QLatin1String("Quit")) {
        QCoreApplication::quit();
    } else if (Pagename == QLatin1String("strLINKpath")) {
        Xml::strLINKpath = var1;
        Xml::updateXmlField(Xml::filePath, Pagename, var1);
    } else if (isToolFlag(Pagename)) {
        *Xml::intMember(Pagename) = var1.toInt();
        Xml::updateXmlField(Xml::filePath, Pagename, var1);
    } else if (Pagename == QLatin1String("set_language")) {
        Xml::Language = var1.toInt();
        Xml::updateXmlField(Xml::filePath, QStringLiteral("Language"), var1);
        changeLanguage(Xml::Language);
        startLanguageTimer();
    } else if (Pagename == QLatin1String("set_autostart")) {
        setAutostart(var1);
    } else if (Pagename == QLatin1String("set_keepchords")) {
        Xml::KeepChords = var1 == QLatin1String("true") ? 1 : 0;
        Xml::updateXmlField(Xml::filePath, QStringLiteral("KeepChords"),
                            QString::number(Xml::KeepChords));
        if (keyboardHandler)
            keyboardHandler->setKeepChords(Xml::KeepChords == 1);
        pushChords();
    }
}

void MainWindow::setAboutFacts(const QVariantMap& facts) {
    aboutFacts = facts;
    if (setPageRoot)
        setPageRoot->setProperty("platformFacts", aboutFacts);
}

void MainWindow::pushChords() {
    const auto chords =
        keyboardHandler ? keyboardHandler->chords() : IKeySource::Chords::ListenOnly;
    SetValue(setPageRoot, QStringLiteral("set_keepchords"), Xml::KeepChords, int(chords));
}

void MainWindow::startLanguageTimer() {
    // A switch while the repeat of an earlier one is pending replaces it, so no timer is left
    // running that nobody would stop.
    if (languageTimerId != -1)
        killTimer(languageTimerId);
    languageTimerId = startTimer(200, Qt::CoarseTimer);
}

namespace {

// What the settings page says under the switch (its second push argument).
enum AutostartProblem { NoProblem = 0, PathRefused = 1, WriteFailed = 2, RemoveFailed = 3 };

int problemOf(CAutostartEntry::Outcome outcome) {
    switch (outcome) {
    case CAutostartEntry::Outcome::Done:
        return NoProblem;
    case CAutostartEntry::Outcome::Refused:
        return PathRefused;
    case CAutostartEntry::Outcome::Failed:
        return WriteFailed;
    }
    return WriteFailed;
}

} // namespace

void MainWindow::setAutostart(const QString& value) {
    const CAutostartEntry entry(autostartFolder);
    const QString executable = QCoreApplication::applicationFilePath();
    if (value == QLatin1String("true")) {
        autostartProblem = problemOf(entry.enable(executable));
    } else {
        autostartProblem = entry.disable() ? NoProblem : RemoveFailed;
    }
    // The switch shows what is on disk now, whatever was asked.
    Xml::AutoStart = entry.starts(executable) ? 1 : 0;
    SetValue(setPageRoot, QStringLiteral("set_autostart"), Xml::AutoStart, autostartProblem);
    Xml::updateXmlField(Xml::filePath, QStringLiteral("AutoStart"),
                        QString::number(Xml::AutoStart));
}

void MainWindow::refreshAutostart() {
    const CAutostartEntry entry(autostartFolder);
    const QString executable = QCoreApplication::applicationFilePath();
    const int before = Xml::AutoStart;
    entry.adoptOldEntry();
    // The entry names a program that is gone: wanted on, this copy has moved; otherwise the
    // program was removed, and the entry with it.
    if (!entry.starts(executable) && entry.exists() && !QFileInfo::exists(entry.program())) {
        if (Xml::AutoStart == 1)
            autostartProblem = problemOf(entry.enable(executable));
        else
            entry.disable();
    } else if (entry.starts(executable) && !entry.isCurrent()) {
        // Written by an earlier version: brought up to date (TryExec).
        autostartProblem = problemOf(entry.enable(executable));
    }
    // An entry removed by hand, or one that starts another copy, is off for this one.
    Xml::AutoStart = entry.starts(executable) ? 1 : 0;
    if (Xml::AutoStart != before)
        Xml::updateXmlField(Xml::filePath, QStringLiteral("AutoStart"),
                            QString::number(Xml::AutoStart));
}

void MainWindow::Qml_Init() {
    languageTimerId = -1;

    SetValue(mainPageRoot, SpotlightTransparency, Xml::SportLightTran, 0);
    SetValue(mainPageRoot, SpotlightSize, Xml::SportLightSize, 0);
    SetValue(mainPageRoot, MagnifierColour, Xml::MagnifierColor, 0);
    SetValue(mainPageRoot, MagnifierSize, Xml::MagnifierSize, 0);
    SetValue(mainPageRoot, LaserColour, Xml::LaserPenColor, 0);
    SetValue(mainPageRoot, LaserSize, Xml::LaserPenSize, 0);

    SetValue(mainPageRoot, ChoicePair, Key2DoubleChoice, Xml::bRdioModestyle);
    SetValue(mainPageRoot, ChoicePair, Key3LongChoice, Xml::bRdioDeskstyle);
    SetValue(mainPageRoot, ChoicePair, Key4LongChoice, Xml::bRdioPPTstyle);
    SetValue(mainPageRoot, ChoicePair, QButtonChoice, Xml::bRdioJieorLink);
    SetValue(mainPageRoot, ChoicePair, QButtonLongChoice, Xml::bRidoDraworBlack);
    SetValue(mainPageRoot, ToolSettingsShown, Xml::ComModestyle, 0);
    SetValue(mainPageRoot, LinkText, Xml::strLINKpath, 0);
    SetValue(mainPageRoot, SpotlightAllScreens, Xml::SportLightAllScreens, 0);
    SetValue(mainPageRoot, ScreenshotAllScreens, Xml::ScreenshotAllScreens, 0);

    SetValue(setPageRoot, QStringLiteral("set_language"), Xml::Language, 0);
    refreshAutostart();
    SetValue(setPageRoot, QStringLiteral("set_autostart"), Xml::AutoStart, autostartProblem);
    pushChords();
    if (setPageRoot)
        setPageRoot->setProperty("platformFacts", aboutFacts);

    SetValue(mainPageRoot, ToolSwitch, 0, Xml::fbmousehave);
    SetValue(mainPageRoot, ToolSwitch, 1, Xml::fblaserhave);
    SetValue(mainPageRoot, ToolSwitch, 2, Xml::fbspothave);
    SetValue(mainPageRoot, ToolSwitch, 3, Xml::fbmaghave);
    SetValue(mainPageRoot, ToolSwitchesDone, 1, 0);
}
