#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/Problem.h"
#include "platform/Replacement.h"

// gnuplot, run: found on the PATH, given a script on its standard input and the names it
// draws as its arguments, stopped on request, and its picture checked before it takes the
// picture's name. Every picture is drawn through here.

enum class PlotFormat { unknown, png, svg };

// The format a plot path asks for by its extension (.png or .svg, in any letter case).
PlotFormat plotFormatFor(const std::string& path);

// The gnuplot program, found on PATH as a shell would find it.
bool gnuplotOnPath();

// Has gnuplot draw a picture by script (`gnuplot -c script picture args...`, so ARG1 is the
// picture and ARG2... are args) into a temporary file beside path, checks that it is
// complete (a PNG ends with its IEND chunk, an SVG with </svg>, which also gets the title)
// and renames it onto path. None on success, else one line; no temporary file is left.
Problem drawWithGnuplot(const std::string& path, const std::string& script,
                        const std::vector<std::string>& args, const std::string& title,
                        const std::atomic<bool>* stop, AtLink atLink = AtLink::follow);
