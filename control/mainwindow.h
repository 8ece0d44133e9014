#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVector>

#include "control/ccolorscale.h"
#include "input/csyntheticinput.h"
#include "overlays/promptwindow.h"
#include "overlays/screenshotnotice.h"
#include "platform/iscreengrabber.h"
#include "platform/null/cnulloverlaywindows.h"
#include "platform/null/cnullscreengrabber.h"

class CKeyboardHandler;
class CSession;
class IInputInjector;
class IOverlayWindows;
class IPointer;
class IWindowFacts;
class LightPen;
class Magnifie;
class PizhuForm;
class QDateTime;
class Spolight2;
class ToolOverlay;
class blackBoardform;
class QCloseEvent;
class QEvent;
class QHideEvent;
class QMouseEvent;
class QQuickWidget;
class QShowEvent;
class QTimerEvent;
class QTranslator;
class PageView;
class Ui_MainWindow;
class USBWatcher;

// The settings window and the controller: it decodes the pen's presses, runs their actions and
// hosts the settings pages. Its members are split over files by concern (mainwindow_*.cpp).
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Takes the input capture: key messages go to the dispatcher, mouse moves to tool control.
    void SetKeyboardClass(CKeyboardHandler* handler);
    // The session's back ends, which must outlive the window: what sends the presentation
    // actions, what tells of the windows, what the overlays need. Until they are set nothing is
    // sent, nothing is known of the windows, and overlays are plain windows.
    void setSession(const CSession& session);
    void setInputInjector(IInputInjector& injector);
    void setWindowFacts(IWindowFacts& windows);
    void setOverlayWindows(const IOverlayWindows& windows);
    // Where frozen pictures and screenshots come from in this session; none until one is set.
    void setScreenGrabber(std::unique_ptr<IScreenGrabber> grabber);
    // Whether the toolkit's pointer may be stale when a tool opens (a Wayland session), and
    // what tells where it is then, when anything does.
    void setPointer(bool mayBeStale, IPointer* pointer);

    // What the about panel names: the session and its mechanisms (CSession::aboutFacts()),
    // given to the settings page whenever it is made.
    void setAboutFacts(const QVariantMap& facts);

    // Calls the page's setvalue(id1, var1, var2); nothing happens for a null page.
    static void SetValue(QObject* page, QVariant id, QVariant var1, QVariant var2);

    // The local file or folder a stored hyperlink names (an absolute path, a path under "~/" or
    // a file URL), as an absolute path; an empty string when it names none that exists.
    static QString hyperlinkTarget(const QString& stored);
    // For the link field, which says so when its text would open nothing.
    Q_INVOKABLE bool hyperlinkOpens(const QString& stored) const;

    // Tool switches read from the settings: the tool a fresh window starts with.
    static int initialTool();

    void monidoubleclick();

    // ---- Window host ----
    // The page widgets, for the code that drives them from outside (tests, screenshots); each
    // is made, with the shared engine, when it is first wanted.
    QQuickWidget* mainPage();
    QQuickWidget* helpPage();
    QQuickWidget* setPage();
    QQuickWidget* keyTestPage();
    // Whether any page, and so the QML engine, is in memory.
    bool pagesLoaded() const;
    // How long the pages stay after the window hides before they are let go; a show before that
    // finds them as they were.
    void setPageReleaseDelay(int ms) { pageReleaseDelayMs = ms; }

    // ---- Page protocol ----
    // Pushes the stored settings into the pages; the pages' answers are handled as they come.
    void Qml_Init();
    // Installs the catalogue of lang (0 Chinese, anything else English) in place of ours.
    void changeLanguage(int lang);
    // The autostart folder used by "set_autostart"; empty means the desktop's own.
    void setAutostartFolder(const QString& folder) { autostartFolder = folder; }

signals:
    // Asks the open tool overlays to close.
    void signalExitWindow();
    // The language changed: the main page rebuilds its tool list text.
    void signalchangetext();

public slots:
    // ---- Window host ----
    void recvQmlMoveWindow(int x, int y, int startx, int starty);
    // ---- Page protocol ----
    void recvQmlMessage1(int id, int var1, int var2);
    void recvSwitchres(QString Pagename, QString var1, QString var2);

    void RecvKeboardMessage(int KeyCode, int keystate);
    void RecvGlobaleMouseMessage(int MouseAction, int x, int y);
    void on_pushButton_clicked();
    // Annotation and blackboard on or off.
    virtual void ClickButton();
    virtual void ClickBlackButton();

protected:
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Only the pages' headers drag the window (recvQmlMoveWindow): presses, moves and releases
    // that reach the window itself do nothing.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Each show centres the window on the primary screen; the key test runs only while its
    // page is on screen.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Presses the dispatcher hands to tool control and to the screenshot. Virtual so that a
    // test can see which presses get through, and under which conditions.
    virtual void toolOpenPress();   // Key 2 long, start
    virtual void toolClosePress();  // Key 2 long, end
    virtual void key2DoublePress(); // Key 2 double
    virtual void penColorPress();   // Key 1 single
    virtual void eraserPress();     // Key 1 long
    virtual void screenshotPress(); // Q Button single, screenshot chosen
    // Starts a program detached from us, with its arguments as a list (never through a shell).
    virtual void launchDetached(const QString& program, const QStringList& arguments);

    void getnexttool();

    // ---- Key dispatcher ----
    bool ctrlDown = false;
    bool shiftDown = false;
    bool optionDown = false;
    bool longKeyArmed = false; // armed once the constructor is done
    bool pptKeyPending = false;
    bool deskKeyPending = false;
    // What the click timer does when it fires.
    enum ClickMode { ClickNothing = 0, ClickLeft = 1, ClickDouble = 2, ClickShowDesktop = 3 };
    int clickMode = ClickNothing;
    QTimer clickTimer;
    int pptTimerId = -1;
    int refocusTimerId = -1;
    // The window that had the keyboard when the overlays opened; it gets it back after them.
    unsigned long refocusWindow = 0;
    int languageTimerId = -1;
    int startupTimerId = -1;
    bool keyTestShown = false;
    QObject* keyTestPageRoot = nullptr;

    // ---- Start-up ----
    CKeyboardHandler* keyboardHandler = nullptr;
    // The presentation actions' keys and clicks, and what they ask of the windows.
    CSyntheticInput syntheticInput;
    const IOverlayWindows* overlayWindows = &CNullOverlayWindows::shared();
    bool pointerMayBeStale = false;
    IPointer* sessionPointer = nullptr;

    // ---- Tool control ----

public slots:
    // Open the overlay of that tool over a fresh picture of the screen.
    void ClickLightPenButton();
    void ClickSpolightButton();
    void ClickMagnifierButton();
    // An overlay has closed; msg is its OverlayClosed code.
    void RecvWindowMessage(int msg);

protected:
    // A picture in the screen's device pixels as the overlays show it over area (logical).
    static QPixmap frozenPicture(const QImage& devicePixels, const QRect& area);
    // Asks the session's grabber for a picture of a monitor (its logical area), in device
    // pixels; done gets it from the event loop, null when none came.
    void requestScreenPicture(const QRect& monitor, std::function<void(const QImage&)> done);
    // The monitor the tools, the drawing boards and the screenshot work on: the one under the
    // pointer.
    virtual QRect toolMonitor();
    // The monitor the notices show on: the slide show's, when one shows; empty for the one
    // under the pointer.
    QRect noticeMonitor();
    IScreenGrabber& grabber();
    // The tool notice says that no picture came.
    void showGrabFailed();

    int currentTool = 0;
    bool toolHeld = false;
    bool annotationOpen = false;
    bool blackboardOpen = false;
    QPointer<LightPen> laserWindow;
    QPointer<Spolight2> spotlightWindow;
    QPointer<Magnifie> magnifierWindow;
    // The tool's overlays on the monitors other than its own, fed the same pointer: where the
    // spotlight veils every monitor, and where the compositor blends the laser and the
    // spotlight over the live screen, as the X server hears the pointer only over windows of X
    // programs (in a Wayland session).
    QList<QPointer<ToolOverlay>> toolCompanions;
    // The pictures of the monitors the tool held now has been on, each frozen once.
    QVector<QPair<QRect, std::shared_ptr<QPixmap>>> holdPictures;
    // The latest grab; each overlay also keeps a share of the picture it shows until it is gone.
    std::shared_ptr<QPixmap> screenImage;
    std::unique_ptr<IScreenGrabber> screenGrabber = std::make_unique<CNullScreenGrabber>();
    std::unique_ptr<PromptWindow> toolNotice = makeToolNotice();
    std::unique_ptr<ScreenshotNotice> screenshotNotice = std::make_unique<ScreenshotNotice>();

private:
    static std::unique_ptr<PromptWindow> makeToolNotice();
    void startRefocusTimer();
    // An overlay is about to open (a pending refocus would take the keyboard from it), or has
    // closed (the keyboard goes back to the slide show that was in front).
    void overlayOpening();
    void overlayClosed();
    bool ownOverlayOpen() const;
    // The common steps of opening a tool overlay over a monitor.
    template <typename Overlay> Overlay* openToolOverlay(const QRect& area);
    // The frozen picture of a monitor for the hold: the one it already has, else a new one;
    // null when none came.
    using HoldPictureDone = std::function<void(const std::shared_ptr<QPixmap>&)>;
    void holdPicture(const QRect& monitor, HoldPictureDone done);
    // The pointer went to another monitor: the current tool goes with it.
    void followToMonitor(const QRect& monitor);
    void takeOverFrom(ToolOverlay* left, QPointer<ToolOverlay>& arrived);
    template <typename Overlay> void openCompanions(const QRect& own);
    void keepOpenCompanions();
    // Puts a new overlay's tool at the pointer where the toolkit's may be stale: at once where
    // the session tells where it is, else at the overlay's first motion.
    void placeAtPointer(ToolOverlay* overlay);
    // Where the session's pointer is, logical pixels, where the toolkit's may be stale; none
    // where it is not, or the session does not tell.
    std::optional<QPoint> sessionPointerPosition();
    // Gives the memory freed with a closed overlay back to the system, once none is open.
    void handBackMemory();
    // An overlay that never showed is let go at once; the next hold opens a new one.
    void forgetOverlay(ToolOverlay* overlay);
    // True when overlay is still on screen and now kept for the new hold.
    static bool keepOpenOverlay(ToolOverlay* overlay);
    // Motions reach tool control only while a tool is held.
    void wantPointerMotion(bool on);
    void followPointer();
    // The pointer at (x, y) in X root coordinates (device pixels) while a tool is held: kept
    // inside the monitors, and fed to the current tool's overlays.
    void toolPointerAt(int x, int y);
    // The overlay of the current tool, when it has one and it is enabled.
    void openCurrentTool();
    // The open overlay of the current tool, null for the mouse or when none is open.
    ToolOverlay* currentToolOverlay() const;
    // That one and the veils that go with it.
    QList<ToolOverlay*> currentToolOverlays() const;

    // ---- Drawing overlays and screenshot ----
public:
    // Saves the monitor under the pointer (every monitor in one picture, where the setting says
    // so) at its native resolution into the day's folder, once the grabber has answered; false
    // when it could not be saved.
    bool FullScreenShot();
    // The same for a shot taken at `when`, which names both the folder and the file.
    bool FullScreenShot(const QDateTime& when);
    // Makes sure the directory exists, creating missing ones from the top down; returns the
    // path it built.
    static QString mkMutiDir(QString path);
    // The user's desktop folder as the XDG user-dirs configuration names it; ~/Desktop when
    // none is configured.
    static QString desktopFolder();
    // desktop/Tavrio/yyyyMMdd
    static QString screenshotFolder(const QString& desktop, const QDateTime& when);
    // folder/yyyyMMddhhmmss.png for the first shot of a second, with -2, -3, ... before the
    // suffix for the nth.
    static QString screenshotFile(const QString& folder, const QDateTime& when, int n = 1);
    // Stores shot as a PNG under desktop/Tavrio/yyyyMMdd, as a new file that is complete
    // before it has its name and never replaces one; the file's path, empty when not saved.
    static QString saveScreenshot(const QPixmap& shot, const QString& desktop,
                                  const QDateTime& when);

protected:
    QPointer<PizhuForm> annotationForm;
    QPointer<blackBoardform> blackboardForm;

    // The Q Button's long press: closes the open board, or opens the chosen one.
    void drawingBoardPress();
    // The picture a screenshot saves, as the setting chooses it.
    void requestScreenshot(std::function<void(const QImage&)> done);

    // Key 4 long while drawing: the boards close first, so that the slide-show key reaches the
    // show, in the same press.
    void closeDrawingsForShowKey();

private:
    // Shows form, built while its picture was taken, over image, which it takes.
    void openAnnotation(PizhuForm* form, QPixmap* image);
    // A drawing overlay is about to open, or has closed: the keyboard's way back to the show.
    void drawingOpening();
    void drawingClosed();
    // Forgets the annotation (1) or the blackboard (0) once it has closed itself.
    void drawingOverlayClosed(int msg);

protected:
    // ---- Window host ----
    Ui_MainWindow* ui = nullptr;
    QObject* mainPageRoot = nullptr;
    QObject* helpPageRoot = nullptr;
    QObject* setPageRoot = nullptr;
    CColorScale colorScale;
    PromptWindow* startupBanner = nullptr;
    // What the pages are drawn at: 1, or less on a screen too small for the window.
    qreal pageScale = 1;
    // The four pages in the order main, help, settings, key test, null until made; the page
    // that shows, which a show after their release makes again.
    enum class Page { Main, Help, Settings, KeyTest };
    PageView* pageViews[4] = {};
    Page visiblePage = Page::Main;
    int pageReleaseTimerId = -1;
    int pageReleaseDelayMs = 60000;

    // ---- Page protocol ----
    QTranslator* translator = nullptr;
    QString autostartFolder;
    // Why the last change of the login entry failed, as the settings page tells it; 0 for none.
    int autostartProblem = 0;
    QVariantMap aboutFacts;

    // ---- USB receiver ----
    USBWatcher* usbWatcher = nullptr;
    bool receiverConnected = false;

public:
    // The connection label over the main page: green "connecting", red "not connected", or
    // grey when this build cannot recognise the receiver at all.
    void Setlabeltext(bool connected);
public slots:
    void recvDeviceConected();
    void recvDeviceUnConected();

protected:
    void setupUsbWatcher();
    void showReceiverState(bool connected, bool recognisable);

private:
    // ---- Window host ----
    // The page, made and filled with the stored settings when it is not there.
    PageView* page(Page which);
    // Lets go of every page and the engine, hands the memory back.
    void releasePages();
    bool keyTestVisible() const;
    // Draws the pages smaller where the screen's free area is smaller than the window.
    void fitInto(const QRect& area);
    void scalePage(PageView* view) const;
    void showPage(Page which);
    void showStartupBanner();
    void refreshConnectionLabel();
    // ---- Page protocol ----
    void setAutostart(const QString& value);
    // The KeepChords switch and what becomes of the chords now, to the settings page.
    void pushChords();
    // Brings AutoStart in line with our login entry (rewritten when this copy has moved).
    void refreshAutostart();
    void startLanguageTimer();

    void report(int keyNumber, const QString& text);
    void openHyperlink();
    void leftClickAtCursor();
    void runRefocusSequence();
};

// The main window once it exists; what a second launch or the tray shows.
extern MainWindow* Window1;
