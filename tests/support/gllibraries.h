#pragma once

#include <QStringList>
#include <QtGlobal>

// The GL libraries mapped into a process (0: this one), as /proc lists them.
namespace GlLibraries {

// What a GL context or a GLX probe maps: the driver, its compiler, the vendor library.
QStringList drivers(qint64 pid = 0);
// libGL, libGLX and libGLdispatch, which QtGui links itself.
QStringList dispatch(qint64 pid = 0);

} // namespace GlLibraries
