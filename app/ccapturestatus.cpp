#include "app/ccapturestatus.h"

CCaptureStatus::Cause CCaptureStatus::diagnose(CKeyboardHandler::Listener listener, bool listening,
                                               bool sourceWorks, bool receiverReadable) {
    if (listening)
        return receiverReadable ? Cause::NoProblem : Cause::ReceiverNotReadable;
    if (sourceWorks)
        return Cause::AnotherCopy;
    return listener == CKeyboardHandler::Listener::XRecord ? Cause::NoGlobalInput
                                                           : Cause::NoDeviceEvents;
}

QString CCaptureStatus::text(Cause cause) {
    switch (cause) {
    case Cause::AnotherCopy:
        return tr("无法接收笔的按键：另一个副本正在运行。");
    case Cause::NoGlobalInput:
        return tr("无法接收笔的按键：此 X 服务器无法报告全局输入。");
    case Cause::NoDeviceEvents:
        return tr("无法接收笔的按键：无法监视输入设备（udev 不可用）。");
    case Cause::ReceiverNotReadable:
        return tr("无法接收笔的按键：接收器已插入，但此会话无权读取它。请安装 tavrio 软件包"
                  "（或用 cmake --install 安装 udev 规则 70-tavrio-receiver.rules），"
                  "然后重新插入接收器。");
    case Cause::NoProblem:
        break;
    }
    return QString();
}
