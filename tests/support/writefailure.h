#pragma once

#include <csignal>
#include <memory>

#include <sys/resource.h>

#include <QString>

#include "support/tmpfsfolder.h"

// Writes into a folder failing the way a full disk makes them fail: a small tmpfs mounted on
// the folder and filled up (no free space, or one free page for something larger), or, for any
// user, a limit on the size of the files this process writes.
class WriteFailure {
public:
    enum Kind { NoFreeSpace, OneFreePage, FileSizeLimit };

    // Mounts the file system on folder for the kinds that need one.
    WriteFailure(Kind kind, const QString& folder, int sizeBytes);
    ~WriteFailure();
    WriteFailure(const WriteFailure&) = delete;
    WriteFailure& operator=(const WriteFailure&) = delete;

    // False when this process cannot make this kind (no mount rights).
    bool isPossible() const;
    // From now on writes fail: fills the file system, or lowers the file size limit to a page
    // (SIGXFSZ ignored, so the write fails with EFBIG instead of ending the process).
    bool begin();
    // Writes succeed again: the limit is lifted, the space given back. The file system stays
    // mounted, with what was written to it, until this object goes.
    void end();

private:
    Kind m_kind;
    QString m_folder;
    std::unique_ptr<TmpfsFolder> m_tmpfs;
    bool m_limited = false;
    struct rlimit m_previousLimit = {};
    void (*m_previousHandler)(int) = SIG_DFL;
};
