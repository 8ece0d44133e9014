#include "app/csessionfacts.h"

#include <algorithm>

#include <QCoreApplication>
#include <QVariantMap>

#include "app/ccapturestatus.h"
#include "input/ckeyboardhandler.h"
#include "platform/gnome/cgnomeshell.h"

namespace {

constexpr char kContext[] = "CSessionFacts";

const char* const kHearKeys = QT_TRANSLATE_NOOP("CSessionFacts", "听到笔的按键");
const char* const kSendInput = QT_TRANSLATE_NOOP("CSessionFacts", "发出点击和翻页键");
const char* const kPictureScreen = QT_TRANSLATE_NOOP("CSessionFacts", "截取屏幕画面");

const char* const kByRecord = QT_TRANSLATE_NOOP("CSessionFacts", "由 X 服务器的 RECORD 扩展提供");
const char* const kNoRecord =
    QT_TRANSLATE_NOOP("CSessionFacts", "X 服务器缺少 RECORD 扩展：请在 X 服务器的配置中启用它");
const char* const kAnotherCopy =
    QT_TRANSLATE_NOOP("CSessionFacts", "另一个 Tavrio 已在接收按键：请先退出它");
const char* const kKeysOnWayland = QT_TRANSLATE_NOOP(
    "CSessionFacts",
    "在 Wayland 会话中 RECORD 只听到 X 程序的按键：请去掉 TAVRIO_LISTENER=xrecord");
const char* const kByReceiver = QT_TRANSLATE_NOOP("CSessionFacts", "由接收器自己的输入设备提供");
const char* const kReceiverNotReadable = QT_TRANSLATE_NOOP(
    "CSessionFacts",
    "接收器已插入，但此会话无权读取：请安装 tavrio 软件包的 udev 规则，然后重新插入接收器");
const char* const kNoUdev = QT_TRANSLATE_NOOP("CSessionFacts", "无法监视输入设备：udev 不可用");
const char* const kByXTest = QT_TRANSLATE_NOOP("CSessionFacts", "由 X 服务器的 XTEST 扩展提供");
const char* const kNoXTest =
    QT_TRANSLATE_NOOP("CSessionFacts", "X 服务器缺少 XTEST 扩展：请在 X 服务器的配置中启用它");
const char* const kInputOnWayland = QT_TRANSLATE_NOOP(
    "CSessionFacts", "无法打开 /dev/uinput：请安装 uinput 规则，然后重新登录；工具仍可使用");
const char* const kInputOnWaylandNoTools =
    QT_TRANSLATE_NOOP("CSessionFacts", "无法打开 /dev/uinput：请安装 uinput 规则，然后重新登录");
const char* const kShowTools = QT_TRANSLATE_NOOP("CSessionFacts", "在放映之上显示工具");
const char* const kToolsNeedX = QT_TRANSLATE_NOOP(
    "CSessionFacts", "需要 Xwayland：原生 Wayland 窗口无法停留在放映之上，工具和画板不会打开");
const char* const kByUInput =
    QT_TRANSLATE_NOOP("CSessionFacts", "由虚拟输入设备提供（/dev/uinput），可到达所有程序");
const char* const kByVirtualInput =
    QT_TRANSLATE_NOOP("CSessionFacts", "由合成器的虚拟键盘和指针提供（wlroots）");
const char* const kByFakeInput = QT_TRANSLATE_NOOP("CSessionFacts", "由 KWin 的模拟输入提供");
const char* const kByShellExtension =
    QT_TRANSLATE_NOOP("CSessionFacts", "由 Tavrio 的 GNOME Shell 扩展提供");
const char* const kByServer = QT_TRANSLATE_NOOP("CSessionFacts", "由 X 服务器直接提供");
const char* const kScreenOnWayland =
    QT_TRANSLATE_NOOP("CSessionFacts", "Xwayland 给出的画面是黑的：需要合成器的截屏接口");
const char* const kByScreencopy =
    QT_TRANSLATE_NOOP("CSessionFacts", "由合成器的屏幕复制提供（wlr-screencopy）");
const char* const kByKWin =
    QT_TRANSLATE_NOOP("CSessionFacts", "由 KWin 的截屏接口提供，不允许时经由桌面门户");
const char* const kByPortal =
    QT_TRANSLATE_NOOP("CSessionFacts", "由桌面门户提供：第一次询问时请选择“允许”");
const char* const kShellExtension = QT_TRANSLATE_NOOP("CSessionFacts", "GNOME Shell 扩展");
const char* const kExtensionServing =
    QT_TRANSLATE_NOOP("CSessionFacts", "已启用：前台窗口、指针和截图都由它提供，无需询问");
const char* const kExtensionRefused =
    QT_TRANSLATE_NOOP("CSessionFacts", "已启用，但它只回应已安装的 Tavrio：请启动已安装的那一个");
const char* const kExtensionDisabled =
    QT_TRANSLATE_NOOP("CSessionFacts", "已安装但未启用：点击“启用”，或在“扩展”应用中打开它");
const char* const kExtensionNotLoaded =
    QT_TRANSLATE_NOOP("CSessionFacts", "GNOME Shell 尚未载入它：安装后第一次需要注销并重新登录");
const char* const kKeepChords = QT_TRANSLATE_NOOP("CSessionFacts", "组合键只归笔所用");
const char* const kChordsKept = QT_TRANSLATE_NOOP(
    "CSessionFacts", "独占读取接收器：组合键不传给任何程序，其余按键和指针照常转发");
const char* const kChordsListened =
    QT_TRANSLATE_NOOP("CSessionFacts", "按设置只收听：组合键也会传给前台的程序");
const char* const kChordsUnavailable = QT_TRANSLATE_NOOP(
    "CSessionFacts", "组合键也会传给前台的程序：请安装 tavrio 软件包的 udev 规则，然后重新启动");
const char* const kChordsLost = QT_TRANSLATE_NOOP(
    "CSessionFacts", "转发设备无法写入：组合键也会传给前台的程序，请重新启动 Tavrio");
const char* const kChordsTaken =
    QT_TRANSLATE_NOOP("CSessionFacts", "另一个程序独占了接收器：组合键也会传给前台的程序");

// The row of what becomes of the pen's chords.
CSessionFacts::Fact chordsFact(IKeySource::Chords chords) {
    using Chords = IKeySource::Chords;
    const auto fact = [](bool met, const char* detail) {
        return CSessionFacts::Fact{CSessionFacts::Need::KeepChords, met, kKeepChords, detail};
    };
    switch (chords) {
    case Chords::Kept:
        return fact(true, kChordsKept);
    case Chords::ListenOnly:
        // As the user chose.
        return fact(true, kChordsListened);
    case Chords::Unavailable:
        return fact(false, kChordsUnavailable);
    case Chords::HandOnLost:
        return fact(false, kChordsLost);
    case Chords::Taken:
        break;
    }
    return fact(false, kChordsTaken);
}

CSessionFacts::Fact extensionFact(CSessionFacts::Extension state) {
    using E = CSessionFacts::Extension;
    CSessionFacts::Fact fact{CSessionFacts::Need::ShellExtension, state == E::Serving,
                             kShellExtension, kExtensionServing};
    if (state == E::Refused)
        fact.detail = kExtensionRefused;
    else if (state == E::Disabled)
        fact.detail = kExtensionDisabled;
    else if (state != E::Serving)
        fact.detail = kExtensionNotLoaded;
    if (state == E::Disabled)
        fact.action = "enable";
    return fact;
}

CSessionFacts::Extension extensionOf(CGnomeShell::State state) {
    switch (state) {
    case CGnomeShell::State::Serving:
        return CSessionFacts::Extension::Serving;
    case CGnomeShell::State::Refused:
        return CSessionFacts::Extension::Refused;
    case CGnomeShell::State::Disabled:
        return CSessionFacts::Extension::Disabled;
    case CGnomeShell::State::NotLoaded:
        return CSessionFacts::Extension::NotLoaded;
    case CGnomeShell::State::NoShell:
        break;
    }
    return CSessionFacts::Extension::None;
}

} // namespace

CSessionFacts CSessionFacts::of(const Session& session) {
    CSessionFacts facts;
    auto add = [&](Need need, bool met, const char* title, const char* detail) {
        facts.m_facts.push_back(Fact{need, met, title, detail});
    };

    add(Need::HearKeys, false, kHearKeys, kNoRecord);
    Fact& hearing = facts.m_facts.back();
    const auto listener = session.hearsReceiver ? CKeyboardHandler::Listener::Evdev
                                                : CKeyboardHandler::Listener::XRecord;
    const bool sourceWorks = session.hearsReceiver ? session.udevWatches : session.serverRecords;
    switch (CCaptureStatus::diagnose(listener, session.listening, sourceWorks,
                                     session.receiverReadable)) {
    case CCaptureStatus::Cause::NoProblem:
        hearing.met = true;
        hearing.detail = session.hearsReceiver ? kByReceiver : kByRecord;
        break;
    case CCaptureStatus::Cause::AnotherCopy:
        hearing.detail = kAnotherCopy;
        break;
    case CCaptureStatus::Cause::ReceiverNotReadable:
        hearing.detail = kReceiverNotReadable;
        break;
    case CCaptureStatus::Cause::NoDeviceEvents:
        hearing.detail = kNoUdev;
        break;
    case CCaptureStatus::Cause::NoGlobalInput:
        break;
    }
    // Under Xwayland the X extensions are there but hear and reach only X clients.
    if (session.wayland) {
        if (!session.hearsReceiver) {
            hearing.met = false;
            hearing.detail = kKeysOnWayland;
        }
        const char* input = kInputOnWayland;
        if (session.inputMechanism == QLatin1String("uinput"))
            input = kByUInput;
        else if (session.inputMechanism == QLatin1String("wlr-virtual-input"))
            input = kByVirtualInput;
        else if (session.inputMechanism == QLatin1String("kde-fake-input"))
            input = kByFakeInput;
        else if (session.inputMechanism == QLatin1String("gnome-shell-extension"))
            input = kByShellExtension;
        const bool sends = input != kInputOnWayland;
        if (!sends && !session.toolsShow)
            input = kInputOnWaylandNoTools;
        add(Need::SendInput, sends, kSendInput, input);
        switch (session.grabber) {
        case CSession::Grabber::WlrScreencopy:
            add(Need::PictureScreen, true, kPictureScreen, kByScreencopy);
            break;
        case CSession::Grabber::KWinThenPortal:
            add(Need::PictureScreen, true, kPictureScreen, kByKWin);
            break;
        case CSession::Grabber::Portal:
        case CSession::Grabber::GnomeShellThenPortal:
            add(Need::PictureScreen, true, kPictureScreen, kByPortal);
            break;
        case CSession::Grabber::X11:
            // An X client's own grab, which Xwayland answers with black.
            add(Need::PictureScreen, false, kPictureScreen, kScreenOnWayland);
            break;
        }
    } else {
        add(Need::SendInput, session.serverFakesInput, kSendInput,
            session.serverFakesInput ? kByXTest : kNoXTest);
        add(Need::PictureScreen, true, kPictureScreen, kByServer);
    }
    // Where nothing of the pen is heard, nothing is kept either.
    if (session.listening)
        facts.m_facts.push_back(chordsFact(session.chords));
    if (!session.toolsShow)
        add(Need::ShowTools, false, kShowTools, kToolsNeedX);
    if (session.shellExtension != Extension::None) {
        facts.m_facts.push_back(extensionFact(session.shellExtension));
        facts.setShellExtension(session.shellExtension);
    }
    return facts;
}

void CSessionFacts::setShellExtension(Extension state) {
    for (Fact& fact : m_facts) {
        if (fact.need == Need::ShellExtension)
            fact = extensionFact(state);
        // Once it serves, GNOME's pictures come from it, without the portal's question.
        else if (fact.need == Need::PictureScreen && fact.met &&
                 (fact.detail == kByPortal || fact.detail == kByShellExtension))
            fact.detail = state == Extension::Serving ? kByShellExtension : kByPortal;
    }
}

CSessionFacts::Extension CSessionFacts::enableShellExtension() {
    CGnomeShell shell;
    shell.enable();
    return extensionOf(shell.state());
}

CSessionFacts::Session CSessionFacts::probe(const CSession& platform,
                                            const CKeyboardHandler& handler) {
    Session session;
    session.wayland = platform.isWayland();
    session.listening = handler.isListening();
    session.serverRecords = platform.serverRecords();
    session.serverFakesInput = platform.serverFakesInput();
    session.hearsReceiver = handler.listener() == CKeyboardHandler::Listener::Evdev;
    session.receiverReadable = handler.receiverReadable();
    session.udevWatches = !session.hearsReceiver || platform.udevWatches();
    session.inputMechanism = platform.inputMechanism();
    session.grabber = platform.decision().grabber;
    session.chords = handler.chords();
    session.toolsShow = platform.overlayPolicy().toolsShow;
    if (session.wayland && platform.decision().desktop == CSession::Desktop::Gnome)
        session.shellExtension = extensionOf(CGnomeShell().state());
    return session;
}

bool CSessionFacts::allMet() const {
    return std::all_of(m_facts.begin(), m_facts.end(), [](const Fact& f) { return f.met; });
}

QVariantList CSessionFacts::rows() const {
    static const char* const kIcons[] = {"keys", "input", "screen", "keys", "input", "screen"};
    QVariantList rows;
    for (const Fact& fact : m_facts) {
        rows << QVariantMap{
            {QStringLiteral("need"), QString::fromLatin1(kIcons[int(fact.need)])},
            {QStringLiteral("met"), fact.met},
            {QStringLiteral("title"), QCoreApplication::translate(kContext, fact.title)},
            {QStringLiteral("detail"), QCoreApplication::translate(kContext, fact.detail)},
            {QStringLiteral("action"), QString::fromLatin1(fact.action)},
        };
    }
    return rows;
}
