#pragma once

#include <string>

// Numbers as the tables and pictures print them, in fixed printf formats, so that equal runs
// give equal bytes.
std::string printed(double value, const char* format);
// The same with no value (NaN) as an empty field, as the tables leave it.
std::string printedOrEmpty(double value, const char* format);
// Six significant digits, as gnuplot's scripts and data take them.
std::string number(double value);
