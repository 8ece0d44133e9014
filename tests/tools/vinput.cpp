// A keyboard and pointer for a test session, fed by lines on standard input, one virtual device
// pair for the session's whole life (a device per key would reach programs half-pressed):
//   key CODE 1|0 | tap CODE | button CODE 1|0 | motion X Y | rel DX DY | sync
// CODE is a Linux KEY_*/BTN_* code; motion is absolute in the layout given as WIDTH HEIGHT on
// the command line. "sync" answers "ok" once everything before it has reached the compositor.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "input/ckdefakeinputinjector.h"
#include "input/cwlrvirtualinjector.h"

int main(int argc, char** argv) {
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    std::unique_ptr<CEvdevCodeInjector> injector;
    CWlrVirtualInjector* wlr = nullptr;
    CKdeFakeInputInjector* kde = nullptr;
    if (auto w = CWlrVirtualInjector::create()) {
        w->setExtent(width, height);
        wlr = w.get();
        injector = std::move(w);
    } else if (auto k = CKdeFakeInputInjector::create()) {
        kde = k.get();
        injector = std::move(k);
    } else {
        std::fprintf(stderr, "vinput: the compositor offers no virtual input to this program\n");
        return 2;
    }
    std::printf("ready %s\n", wlr ? "wlr" : "kde");
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        int a = 0, b = 0;
        if (std::sscanf(line, "key %d %d", &a, &b) == 2 ||
            std::sscanf(line, "button %d %d", &a, &b) == 2) {
            injector->sendCode(a, b != 0);
        } else if (std::sscanf(line, "tap %d", &a) == 1) {
            injector->sendCode(a, true);
            injector->sendCode(a, false);
        } else if (std::sscanf(line, "motion %d %d", &a, &b) == 2) {
            injector->moveTo(a, b);
        } else if (std::sscanf(line, "rel %d %d", &a, &b) == 2) {
            if (wlr)
                wlr->moveBy(a, b);
            else
                kde->moveBy(a, b);
        } else if (std::strncmp(line, "sync", 4) == 0) {
            // Every line above ended with a round trip of its own.
            std::printf("ok\n");
            std::fflush(stdout);
        } else if (line[0] != '\n') {
            std::fprintf(stderr, "vinput: not understood: %s", line);
        }
    }
    return 0;
}
