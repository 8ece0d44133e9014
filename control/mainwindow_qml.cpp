#include "control/mainwindow.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/cautostartentry.h"
#include "settings/orvotoolxmlclass.h"

namespace {

using Xml = OrvoToolXmlClass;

struct Field {
    const char* element;
    int* member;
};

// The field a numeric message sets; a null member for ids that set nothing.
Field numericField(int id, int var1) {
    switch (id) {
    case 2:
        return {"SportLightTran", &Xml::SportLightTran};
    case 3:
        return {"SportLightSize", &Xml::SportLightSize};
    case 4:
        return {"MagnifierColor", &Xml::MagnifierColor};
    case 5:
        return {"MagnifierSize", &Xml::MagnifierSize};
    case 6:
        return {"LaserPenColor", &Xml::LaserPenColor};
    case 7:
        return {"LaserPenSize", &Xml::LaserPenSize};
    case 8:
        return {"PenColor0", &Xml::PenColor0};
    case 9:
        return {"PenColor1", &Xml::PenColor1};
    case 10:
        return {"PenColor2", &Xml::PenColor2};
    case 11:
        return {"PenThickness", &Xml::PenThickness};
    case 14:
        return {"Key4C", &Xml::Key4C};
    case 15:
        return {"Key4P", &Xml::Key4P};
    case 18:
        switch (var1) {
        case 11:
            return {"bRdioModestyle", &Xml::bRdioModestyle};
        case 22:
            return {"bRdioDeskstyle", &Xml::bRdioDeskstyle};
        case 33:
            return {"bRdioPPTstyle", &Xml::bRdioPPTstyle};
        case 44:
            return {"bRdioJieorLink", &Xml::bRdioJieorLink};
        case 55:
            return {"bRidoDraworBlack", &Xml::bRidoDraworBlack};
        default:
            return {nullptr, nullptr};
        }
    case 19:
        return {"ComModestyle", &Xml::ComModestyle};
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
    if (id == 0) {
        hide();
        return;
    }
    const Field field = numericField(id, var1);
    if (!field.member)
        return;
    // The choice buttons name their pair in var1 and carry the choice in var2.
    *field.member = id == 18 ? var2 : var1;
    Xml::updateXmlField(Xml::filePath, QString::fromLatin1(field.element),
                        QString::number(*field.member));
    if (id == 14)
        longKeyArmed = true;
}

void MainWindow::recvSwitchres(QString Pagename, QString var1, QString var2) {
    Q_UNUSED(var2);
    if (Pagename == QLatin1String("MainWindow")) {
        keyTestShown = false;
        showPage(mainPage());
    } else if (Pagename == QLatin1String("HelpWindow")) {
        showPage(helpPage());
    } else if (Pagename == QLatin1String("SetWindow")) {
        // The entry may have changed behind our back since the page was last filled.
        refreshAutostart();
        SetValue(setPageRoot, QStringLiteral("set_autostart"), Xml::AutoStart, autostartProblem);
        showPage(setPage());
    } else if (Pagename == QLatin1String("KeyTextWindow")) {
        keyTestShown = true;
        showPage(keyTestPage());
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
    }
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

    SetValue(mainPageRoot, 2, Xml::SportLightTran, 0);
    SetValue(mainPageRoot, 3, Xml::SportLightSize, 0);
    SetValue(mainPageRoot, 4, Xml::MagnifierColor, 0);
    SetValue(mainPageRoot, 5, Xml::MagnifierSize, 0);
    SetValue(mainPageRoot, 6, Xml::LaserPenColor, 0);
    SetValue(mainPageRoot, 7, Xml::LaserPenSize, 0);

    SetValue(mainPageRoot, 18, 11, Xml::bRdioModestyle);
    SetValue(mainPageRoot, 18, 22, Xml::bRdioDeskstyle);
    SetValue(mainPageRoot, 18, 33, Xml::bRdioPPTstyle);
    SetValue(mainPageRoot, 18, 44, Xml::bRdioJieorLink);
    SetValue(mainPageRoot, 18, 55, Xml::bRidoDraworBlack);
    SetValue(mainPageRoot, 19, Xml::ComModestyle, 0);
    SetValue(mainPageRoot, 20, Xml::strLINKpath, 0);

    SetValue(setPageRoot, QStringLiteral("set_language"), Xml::Language, 0);
    refreshAutostart();
    SetValue(setPageRoot, QStringLiteral("set_autostart"), Xml::AutoStart, autostartProblem);

    SetValue(mainPageRoot, 21, 0, Xml::fbmousehave);
    SetValue(mainPageRoot, 21, 1, Xml::fblaserhave);
    SetValue(mainPageRoot, 21, 2, Xml::fbspothave);
    SetValue(mainPageRoot, 21, 3, Xml::fbmaghave);
    SetValue(mainPageRoot, 22, 1, 0);
}
