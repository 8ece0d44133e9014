#pragma once

// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/desktopapp.h"

#include <functional>
#include <memory>

#include <QByteArrayList>
#include <QImage>
#include <QObject>
#include <QString>

#include "platform/iscreengrabber.h"

class DesktopSession;

// The real program over a full-screen window in a desktop session whose screen a test can
// picture: the tools and the annotation as the compositor shows them, the screenshot it saves,
// and its end. One body for every such desktop; what differs is what the program says it chose.
class DesktopAppTest : public QObject {
    Q_OBJECT
public:
    struct Desktop {
        QString name;          // names the saved pictures
        QByteArrayList said;   // what the start-up line holds, each of them
        QByteArrayList inputs; // one of these: where the program's keys may go
        std::function<std::unique_ptr<IScreenGrabber>()> grabber; // the test's own eyes
        // Whether the program's pointer warp (the edge clamp) moves the compositor's pointer
        // too, and why not where it does not.
        bool warpMovesThePointer = true;
        QString warpMovesThePointerNot;
        // Whether the pen's slide-show keys are tried on LibreOffice Impress there (where it is
        // installed), and on native Wayland programs (Impress, Evince).
        bool drivesImpress = false;
        bool drivesNativePrograms = false;
        // Whether the program learns where the pointer is over a native window only from the
        // overlay's first motion, the compositor telling no one.
        bool pointerNeedsMotion = true;
        // The program to run: the installed binary, where the desktop serves only it; the
        // build's own when empty.
        QString installedBinary;
        // Our GNOME Shell extension serves the program there.
        bool shellExtension = false;
    };
    // A null session: the test is skipped, error says why. Else error says why the session did
    // not start, empty when it did.
    DesktopAppTest(DesktopSession* session, QString error, Desktop desktop, int width, int height);

private slots:
    void initTestCase();
    void cleanup();
    void heldKeyTwoShowsTheToolOverAShow();
    void laserOpensAtThePointerOverANativeWindow();
    void spotlightShowsTheLiveScreen();
    void magnifierShowsAFrozenPicture();
    void annotationDrawsAndTheScreenshotIsSaved();
    void keyFourStartsAndEndsAnImpressShow_data();
    void keyFourStartsAndEndsAnImpressShow();
    void keyFourStartsANativeEvinceWithItsOwnKey();
    void shellExtensionServesOnlyTheInstalledBinary();
    void picturesNeedNoPortalWithTheShellExtension();
    void endsCleanly();

private:
    QImage screen();
    QColor pixel(QPoint at) { return screen().pixelColor(at); }
    // Whether the screen shows that colour at that point (or, not equal, another) within the
    // tests' wait; m_seen then says what was seen last.
    bool shows(QPoint at, QColor colour, bool equal = true);
    void saveScreen(const QString& name);
    // Key 2 double: the next tool, whose name comes and goes over the show (saved as `shot`
    // while it shows, when given). False when it did not; m_seen then says what was seen.
    bool nextTool(const QString& shot = QString());

    DesktopSession* m_session;
    QString m_error;
    Desktop m_desktop;
    int m_width, m_height;
    std::unique_ptr<IScreenGrabber> m_grabber;
    std::unique_ptr<DesktopApp> m_app;
    QString m_shots;
    QString m_seen;
};
