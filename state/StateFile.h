#pragma once

#include <string>
#include <vector>

// A state file on disk. Saving writes a temporary file beside the target, flushes it to the
// disk and renames it into place, so that a crash never leaves a half file under the real
// name. Both return why they failed as one line, or an empty string.
std::string saveStateFile(const std::string& path, const std::vector<unsigned char>& bytes);
std::string loadStateFile(const std::string& path, std::vector<unsigned char>& bytes);
