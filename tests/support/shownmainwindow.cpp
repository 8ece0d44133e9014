#include "support/shownmainwindow.h"

ShownMainWindow::ShownMainWindow() {
    if (startupTimerId != -1)
        killTimer(startupTimerId);
    startupTimerId = -1;
}
