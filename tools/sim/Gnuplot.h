#pragma once

#include <string>

// The gnuplot program, found on PATH like a shell would find it.
bool gnuplotOnPath();

// Feeds the script to gnuplot on its standard input and waits for it. Returns an empty
// string on success, else one line that says what went wrong (with gnuplot's own first
// complaint, which is otherwise kept off the terminal with its warnings).
std::string runGnuplot(const std::string& script);
