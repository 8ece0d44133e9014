// Takes pictures of the primary screen through one of the program's grabbers and tells how long
// each took: tavrio-test-grab wlr|kwin|portal COUNT [OUT.png]. For the desktop session scripts
// and for measuring by hand; prints "picture WxH" and the latencies, or "no picture".
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include "platform/kde/ckwinscreengrabber.h"
#include "platform/portal/cportalscreengrabber.h"
#include "platform/wayland/cwlrscreencopygrabber.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString kind = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("wlr");
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    std::unique_ptr<IScreenGrabber> grabber;
    if (kind == QLatin1String("wlr"))
        grabber = CWlrScreencopyGrabber::create();
    else if (kind == QLatin1String("kwin"))
        grabber = std::make_unique<CKWinScreenGrabber>(std::make_unique<CPortalScreenGrabber>());
    else
        grabber = std::make_unique<CPortalScreenGrabber>();
    if (!grabber) {
        std::printf("no grabber: the session offers no %s\n", qPrintable(kind));
        return 2;
    }
    std::vector<double> ms;
    QImage last;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        bool answered = false;
        grabber->grab(QGuiApplication::primaryScreen()->geometry(), nullptr,
                      [&](const QImage& picture) {
                          last = picture;
                          answered = true;
                      });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (last.isNull())
            break;
    }
    if (last.isNull()) {
        std::printf("%s: no picture\n", qPrintable(grabber->mechanism()));
        return 3;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s: picture %dx%d, ms min %.1f median %.1f max %.1f (n=%zu)\n",
                qPrintable(grabber->mechanism()), last.width(), last.height(), ms.front(),
                ms[ms.size() / 2], ms.back(), ms.size());
    if (argc > 3)
        last.save(QString::fromLocal8Bit(argv[3]));
    return 0;
}
