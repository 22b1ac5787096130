#pragma once

#include <string>

// A user's text as a message shows it. Messages quote what they were given (an option's
// value, a file name, a table's field), and the terminal they reach must not take a byte of
// that text for a command of its own, nor receive half a megabyte on one line.

// The text with every control character escaped as \xNN (C1 controls, written in UTF-8, as
// \u0080 to \u009f), and every byte that is not part of valid UTF-8 as \xNN; the rest as it
// is. Applied to text that is already printable, it changes nothing.
std::string printable(const std::string& text);

// The text between single quotes, printable, and cut after its first 60 characters with "…".
std::string quotedValue(const std::string& text);
