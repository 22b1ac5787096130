#pragma once

#include <optional>
#include <string>

#include "tests/window/harness/Image.h"

// Writes the image as an 8-bit RGB PNG file, to look at what a test saw; returns false if the
// file cannot be written.
bool savePng(const Image& image, const std::string& path);

// An 8-bit RGB picture read from a PNG file (other PNG formats converted); nothing when the
// file cannot be read or is not a whole PNG.
std::optional<Image> loadPng(const std::string& path);
