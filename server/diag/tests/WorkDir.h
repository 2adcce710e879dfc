// A fresh temporary folder that is the current directory for one test, since the server writes its
// logs and address lists by bare name.
#pragma once

#include <unistd.h>

#include <filesystem>

#include "platform/win32/tests/TempDir.h"

namespace servertest {

class WorkDir : public platform::test::TempDir {
public:
    WorkDir() : previous(std::filesystem::current_path()) { std::filesystem::current_path(Host()); }
    ~WorkDir() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

}  // namespace servertest
