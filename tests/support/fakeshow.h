#pragma once

#include <mutex>
#include <thread>

#include <QByteArray>
#include <QRect>
#include <QStringList>

typedef struct _XDisplay Display;

// A presentation program's show as the tests see one: a window of the whole screen in one
// colour, drawn by its client when exposed, that writes down the keys and clicks it receives and
// goes full screen and back on its show keys, as a real show does under a window manager. Its
// events are handled on a thread and a connection of its own, as another program's would be:
// whatever the test's own thread is waiting for, the show draws and answers.
class FakeShow {
public:
    // Keys as X keycodes with the modifier state (ShiftMask, ControlMask) they need.
    struct Key {
        constexpr Key(unsigned keycode = 0, unsigned state = 0)
            : keycode(keycode)
            , state(state) {}
        unsigned keycode;
        unsigned state;
    };

    // How the show covers the screen: its window goes full screen through the window manager,
    // or a second window of its own, out of the window manager's hands, is shown over the
    // whole screen (as Impress does) while the window manager's active window stays the first.
    enum class Style { FullScreenState, OwnWindow };

    // A window with that WM_CLASS, filled with rgb; with start and end keys it answers them.
    FakeShow(const QByteArray& instance, const QByteArray& className, unsigned long rgb,
             Key start = {}, Key end = {}, Style style = Style::FullScreenState);
    ~FakeShow();
    FakeShow(const FakeShow&) = delete;
    FakeShow& operator=(const FakeShow&) = delete;

    // The monitor the show is on (root coordinates), before open(); the whole screen when none
    // is set.
    void setArea(const QRect& area) { m_area = area; }
    // Maps the window, full screen from the start or not; false without a display.
    bool open(bool fullScreen);
    unsigned long window() const { return m_window; }

    // Whether the show covers its monitor (for a show of its own window, whether that shows);
    // the active window as the window manager reports it.
    bool fullScreen();
    bool active();
    // Starts or ends the show by hand: asks the window manager as a pager would, or shows or
    // hides the show's own window.
    void setFullScreen(bool on);
    void activate();
    // Asks until the window manager has made it the active window; false when it has not
    // within the time. A window manager may ignore a new window that asks too early.
    bool bringToFront(int timeoutMs);

    // "key KEYCODE STATE" for each key press (state: Shift, Control, Alt and Super bits only),
    // "press BUTTON" for each button press, in order.
    QStringList received();
    // The same without the keys of the pen's own chords, which every window hears: what the
    // program sent it, or what reached it when nothing should have.
    QStringList unasked();
    void clearReceived();

private:
    void run();
    static void requestFullScreen(Display* d, unsigned long window, bool on);
    static bool fullScreenOn(Display* d, unsigned long window);
    // Through the given connection, either way the style says.
    void switchShow(Display* d, bool on);
    bool showing(Display* d);

    const QByteArray m_instance;
    const QByteArray m_class;
    const unsigned long m_rgb;
    const Key m_start;
    const Key m_end;
    const Style m_style;
    QRect m_area;
    // The show's own connection, used by its thread only once that runs; and the test's.
    Display* m_display = nullptr;
    Display* m_query = nullptr;
    unsigned long m_window = 0;
    unsigned long m_showWindow = 0; // the show's own window, for Style::OwnWindow
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    QStringList m_received;
};
