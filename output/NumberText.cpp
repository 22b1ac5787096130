#include "output/NumberText.h"

#include <cmath>
#include <cstdio>

std::string printed(double value, const char* format) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string printedOrEmpty(double value, const char* format) {
    return std::isnan(value) ? "" : printed(value, format);
}

std::string number(double value) {
    return printed(value, "%.6g");
}
