#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>

// A file that gets its name only once it is complete: it is written unnamed in its folder (or
// under a temporary name where the file system has no unnamed files) and then linked to its
// name, which never replaces what is there and never follows a link. A file that is never
// named is gone when this object is.
class CNewFile {
public:
    // A new file in the folder that folderFd refers to (kept open by the caller), with mode
    // (less the umask).
    CNewFile(int folderFd, mode_t mode);
    // The same in the folder at that path.
    CNewFile(const QString& folder, mode_t mode);
    ~CNewFile();
    CNewFile(const CNewFile&) = delete;
    CNewFile& operator=(const CNewFile&) = delete;

    // False when the folder takes no new file.
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Writes all of bytes; false (and errno set) when any write fails.
    bool write(const QByteArray& bytes);
    // Writes the file through to the disk, so that a full disk shows now and not later.
    bool sync();
    // Gives the file its name in the folder; false when the name is taken (errno EEXIST) or
    // the link fails. Once named, the file stays when this object goes.
    bool link(const QByteArray& name);

private:
    void open(mode_t mode);

    int m_folderFd = -1;
    bool m_ownsFolderFd = false;
    int m_fd = -1;
    // Set only for a file made under a temporary name.
    QByteArray m_tempName;
    bool m_linked = false;
};
