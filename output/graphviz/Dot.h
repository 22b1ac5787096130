#pragma once

#include <string>

#include "platform/Problem.h"

// Graphviz's dot program, found on PATH as a shell would find it.
bool dotOnPath();

// Has dot draw the graph in dotPath as an SVG into a temporary file beside svgPath and
// renames it onto svgPath when dot succeeded and the picture is complete (ends with </svg>).
// None on success, else one line; no temporary file is left.
Problem drawDotAsSvg(const std::string& dotPath, const std::string& svgPath);
