#include "support/gllibraries.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QStringList mapped(qint64 pid, const QRegularExpression& name) {
    QFile maps(pid == 0 ? QStringLiteral("/proc/self/maps")
                        : QStringLiteral("/proc/%1/maps").arg(pid));
    QStringList found;
    if (!maps.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash));
        if (name.match(path).hasMatch() && !found.contains(path))
            found << path;
    }
    return found;
}

} // namespace

namespace GlLibraries {

QStringList drivers(qint64 pid) {
    static const QRegularExpression driver(QStringLiteral(
        R"((/dri/|libLLVM|libGLX_mesa|libEGL_mesa|libgallium|libglapi|libvulkan|_dri\.so))"));
    return mapped(pid, driver);
}

QStringList dispatch(qint64 pid) {
    static const QRegularExpression linked(
        QStringLiteral(R"((libGL\.so|libGLX\.so|libGLdispatch))"));
    return mapped(pid, linked);
}

} // namespace GlLibraries
