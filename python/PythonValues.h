#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "python/Arguments.h"

// Python values as the text the command line would have been given, so that the command
// line's checks judge them and its refusals name them as given.

// One value: an int as its digits, a float in the fewest digits that read back exactly, a
// string as it is ("1/60", "0.01:0.1:0.01"). Bytes are no text: TypeError, naming the value
// as `name`. Anything else is left to the checks to refuse.
std::string valueText(pybind11::handle value, const std::string& name);

// Raises the Python exception of that type with the message, its user's text printable
// (platform/MessageText.h): an exception's text reaches a terminal or a notebook as it is.
[[noreturn]] void raiseError(PyObject* type, const std::string& message);

// One value, or a list, tuple or array of them as a comma list.
std::string gridText(pybind11::handle value, const std::string& name);

// The items of a dict, keyword by keyword; Python's underscores become the command line's
// dashes in the names of options, model parameters keep theirs.
std::vector<Argument> argumentsOf(const pybind11::dict& values, bool asGrid, bool dashes);
