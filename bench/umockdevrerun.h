#pragma once

#include <cstdio>
#include <vector>

#include <QByteArray>

#include <unistd.h>

// The simulated devices need umockdev's preload: a benchmark started without it runs itself
// again under umockdev-wrapper, and returns what this gives only when that cannot start.
inline bool underUmockdev() {
    return qgetenv("LD_PRELOAD").contains("umockdev");
}

inline int rerunUnderUmockdev(int argc, char** argv) {
    std::vector<char*> arguments{const_cast<char*>("umockdev-wrapper")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    ::execvp(arguments[0], arguments.data());
    std::perror("umockdev-wrapper");
    return 1;
}
