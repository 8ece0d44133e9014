#pragma once

#include <QString>

// The user's private runtime folder, where the program's sockets live: only its owner may
// create names there, so no other account can take them first.
class CRuntimeDir {
public:
    // $XDG_RUNTIME_DIR when it is a folder of this user with no access for anyone else;
    // otherwise "runtime-<user>" in the temporary folder (made 0700 when missing), and when
    // another account holds that, a folder in the user's cache. Empty when none is private.
    static QString path();

    // True when path is an absolute path of a real folder (not a link) owned by the effective
    // user with no group or other access.
    static bool isPrivate(const QString& path);
};
