#pragma once

#include <string>

#include "tests/window/harness/Image.h"

// Writes the image as an 8-bit RGB PNG file, to look at what a test saw; returns false if the
// file cannot be written.
bool savePng(const Image& image, const std::string& path);
