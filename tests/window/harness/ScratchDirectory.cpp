#include "tests/window/harness/ScratchDirectory.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

ScratchDirectory::ScratchDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp != nullptr ? tmp : "/tmp") + "/dreadmoor-window-XXXXXX";
    if (mkdtemp(path_.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
