#include "control/mainwindow.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QUrl>

#include "input/penchords.h"
#include "settings/orvotoolxmlclass.h"

namespace {

using namespace PenChords;

constexpr int kClickDelayMs = 100;
constexpr int kDesktopDelayMs = 500;
constexpr int kSlideShowDelayMs = 200;

} // namespace

void MainWindow::SetValue(QObject* page, QVariant id, QVariant var1, QVariant var2) {
    if (!page)
        return;
    QVariant result;
    QMetaObject::invokeMethod(page, "setvalue", Qt::AutoConnection, Q_RETURN_ARG(QVariant, result),
                              Q_ARG(QVariant, id), Q_ARG(QVariant, var1), Q_ARG(QVariant, var2));
}

void MainWindow::report(int keyNumber, const QString& text) {
    SetValue(keyTestPageRoot, keyNumber, text, 0);
}

void MainWindow::RecvKeboardMessage(int KeyCode, int keystate) {
    const bool chordDown = ctrlDown && shiftDown && optionDown && keystate != 0;
    const QString click = tr("单击");
    const QString longPress = tr("长按");

    switch (KeyCode) {
    case KeyControl:
        ctrlDown = keystate != 0;
        break;
    case KeyShift:
        shiftDown = keystate != 0;
        break;
    case KeyOption:
        optionDown = keystate != 0;
        break;

    // Key 3 and Key 4 single presses are plain paging keys that go on to the application in
    // front; only the key-test page hears of them, down and up alike.
    case Key4Single:
        if (keyTestShown)
            report(4, click);
        break;
    case Key3Single:
        if (keyTestShown)
            report(3, click);
        break;

    case Key4Long: // the slide show toggles once the press is over
        if (chordDown) {
            if (keyTestShown)
                report(4, longPress);
            else
                pptKeyPending = true;
        } else if (!keyTestShown && pptKeyPending) {
            pptKeyPending = false;
            if (OrvoToolXmlClass::bRdioPPTstyle == 1) {
                // A toggle still pending is replaced, as a click request is: its timer would
                // otherwise run on with nobody knowing its id.
                if (pptTimerId != -1)
                    killTimer(pptTimerId);
                pptTimerId = startTimer(kSlideShowDelayMs, Qt::CoarseTimer);
            }
        }
        break;

    case Key2LongEnd: // tools close even on the key-test page
        if (chordDown)
            toolClosePress();
        break;

    case Key2Single:
        if (!chordDown)
            break;
        if (keyTestShown) {
            report(2, click);
        } else {
            clickMode = ClickLeft;
            clickTimer.start(kClickDelayMs);
        }
        break;

    case Key2LongStart: // the receiver holds the chord down while Key 2 is held
        if (!chordDown) {
            // Let go in any way: the receiver's own release, or its keys reported let go when
            // it was pulled out or the events of the release were lost.
            if (keystate == 0 && toolHeld)
                toolClosePress();
            break;
        }
        if (keyTestShown)
            report(2, longPress);
        else
            toolOpenPress();
        break;

    case Key1Single:
        if (!chordDown)
            break;
        if (keyTestShown)
            report(1, click);
        else
            penColorPress();
        break;

    case Key1Long: // the receiver repeats the chord while held, it acts once
        if (chordDown) {
            if (keyTestShown) {
                report(1, longPress);
            } else if (longKeyArmed) {
                longKeyArmed = false;
                eraserPress();
            }
        } else if (keystate == 0 && !keyTestShown) {
            longKeyArmed = true;
        }
        break;

    case QButtonSingle:
        if (!chordDown)
            break;
        if (keyTestShown)
            report(5, click);
        else if (OrvoToolXmlClass::bRdioJieorLink == 1)
            screenshotPress();
        else
            openHyperlink();
        break;

    case Key3Long: // back to the desktop once the press is over
        if (chordDown) {
            if (keyTestShown)
                report(3, longPress);
            else
                deskKeyPending = true;
        } else if (!keyTestShown) {
            if (deskKeyPending && keystate == 0 && longKeyArmed) {
                deskKeyPending = false;
                if (OrvoToolXmlClass::bRdioDeskstyle == 1) {
                    clickMode = ClickShowDesktop;
                    clickTimer.start(kDesktopDelayMs);
                }
            } else if (keystate == 0) {
                longKeyArmed = true;
            }
        }
        break;

    case Key2Double:
        if (!chordDown)
            break;
        if (keyTestShown)
            report(2, tr("双击"));
        else if (OrvoToolXmlClass::bRdioModestyle == 1)
            key2DoublePress();
        break;

    case QButtonLong:
        if (chordDown) {
            if (keyTestShown) {
                report(5, longPress);
            } else if (longKeyArmed) {
                longKeyArmed = false;
                drawingBoardPress();
            }
        } else if (keystate == 0 && !keyTestShown) {
            longKeyArmed = true;
        }
        break;

    default:
        break;
    }
}

QString MainWindow::hyperlinkTarget(const QString& stored) {
    QString path;
    if (stored.startsWith(QLatin1Char('/'))) {
        path = stored;
    } else if (stored == QLatin1String("~") || stored.startsWith(QLatin1String("~/"))) {
        path = QDir::homePath() + stored.mid(1);
    } else {
        const QUrl url(stored, QUrl::TolerantMode);
        if (url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost")))
            path = url.path(QUrl::FullyDecoded);
    }
    // Only an absolute path reaches the opener: a relative one names a file of whatever folder
    // we run in, and one that starts with a dash would be read as an option.
    if (!path.startsWith(QLatin1Char('/')))
        return QString();
    path = QDir::cleanPath(path);
    if (!QFileInfo::exists(path))
        return QString();
    return path;
}

bool MainWindow::hyperlinkOpens(const QString& stored) const {
    return !hyperlinkTarget(stored).isEmpty();
}

void MainWindow::openHyperlink() {
    const QString path = hyperlinkTarget(OrvoToolXmlClass::strLINKpath);
    if (!path.isEmpty())
        launchDetached(QStringLiteral("xdg-open"), {path});
}

void MainWindow::launchDetached(const QString& program, const QStringList& arguments) {
    QProcess::startDetached(program, arguments);
}

// The click timer carries out only the last request made within its delay.
void MainWindow::on_pushButton_clicked() {
    switch (clickMode) {
    case ClickLeft:
        leftClickAtCursor();
        break;
    case ClickDouble:
        monidoubleclick();
        break;
    case ClickShowDesktop:
        syntheticInput.windowFacts().showDesktop();
        break;
    default:
        break;
    }
}

void MainWindow::leftClickAtCursor() {
    syntheticInput.injector().leftClick();
}

// X has no click count: two press-release pairs in a row at one place make the double click.
void MainWindow::monidoubleclick() {
    IInputInjector& in = syntheticInput.injector();
    in.leftClick();
    in.leftClick();
}

// Overlays take the keyboard from the window in front while they show. Remembered here, so that
// once they have gone the window manager can hand it back: a click or a key would do that too,
// but also turn the slide. While a refocus is pending or another overlay is open, the window
// in front is ours, and the one remembered before stays.
void MainWindow::overlayOpening() {
    const bool pending = refocusTimerId != -1;
    if (pending) {
        killTimer(refocusTimerId);
        refocusTimerId = -1;
    }
    if (!pending && !ownOverlayOpen())
        refocusWindow = syntheticInput.windowFacts().activeWindow();
}

void MainWindow::overlayClosed() {
    if (refocusWindow != 0 && syntheticInput.slideShowRunning(refocusWindow))
        startRefocusTimer();
}

bool MainWindow::ownOverlayOpen() const {
    const bool companions = std::any_of(toolCompanions.begin(), toolCompanions.end(),
                                        [](const auto& companion) { return !companion.isNull(); });
    return !annotationForm.isNull() || !blackboardForm.isNull() || !laserWindow.isNull() ||
           !spotlightWindow.isNull() || !magnifierWindow.isNull() || companions;
}

// An overlay still open keeps the keyboard; the show gets it once the last one has gone.
void MainWindow::runRefocusSequence() {
    if (!ownOverlayOpen())
        syntheticInput.windowFacts().activate(refocusWindow);
}
