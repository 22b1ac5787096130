#pragma once

#include <string>
#include <vector>

#include "platform/Replacement.h"

// A state file on disk. Saving writes a temporary file beside the target, flushes it to the
// disk and renames it into place, so that a crash never leaves a half file under the real
// name. Both return why they failed as one line, or none.
// atLink: what a symbolic link under the name means (Replacement.h); AtLink::replace for a
// name the program chose in a folder others may write to.
Problem saveStateFile(const std::string& path, const std::vector<unsigned char>& bytes,
                      AtLink atLink = AtLink::follow);
// The file's bytes, for decodeState (StateFormat.h). Its header is read first: what is not a
// state of the file's own size (a large file of another kind, a header that lies about its
// body) is read no further than the header, whose bytes decoding then refuses for the same
// reason it would refuse the whole file. The reasons here are the file's: missing, not a
// regular file, unreadable, too large for the machine's memory.
Problem loadStateFile(const std::string& path, std::vector<unsigned char>& bytes);
