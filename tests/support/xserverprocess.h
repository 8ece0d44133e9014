#pragma once

#include <string>
#include <vector>

#include <QString>

#include <sys/types.h>

// An X server of a test's own, as a child process that names its display itself (-displayfd),
// so that tests may run side by side.
namespace XServerProcess {

// Starts the server with arguments (the program first); its display number is written to
// descriptor 3, which arguments must name with -displayfd. The server's process, -1 when it did
// not come up within waitMs; *display is then ":N".
pid_t start(std::vector<std::string> arguments, int waitMs, QString* display);
// Ends it (a moment to go, then killed) and sets *pid to -1.
void stop(pid_t* pid);

} // namespace XServerProcess
