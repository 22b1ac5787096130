#include "platform/MessageText.h"

#include <cstdio>

namespace {

// The characters of a quoted value that a message shows before it cuts the rest.
constexpr std::size_t longestQuote = 60;

// The length of the valid UTF-8 sequence at text[at], or 0 when the byte there starts none.
std::size_t sequenceAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned int least = 0;  // the smallest code point of that length: no overlong forms
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    unsigned int code = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (byte(at + i) & 0x3f);
    }
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    return code < least || code > 0x10ffff || surrogate ? 0 : length;
}

std::string escaped(const char* format, unsigned int code) {
    char text[8];
    std::snprintf(text, sizeof text, format, code);
    return text;
}

}  // namespace

std::string printable(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = sequenceAt(text, at);
        if (length == 0 || lead < 0x20 || lead == 0x7f) {
            shown += escaped("\\x%02x", lead);
            ++at;
        } else if (lead == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0) {
            shown += escaped("\\u%04x", static_cast<unsigned char>(text[at + 1]));
            at += 2;
        } else {
            shown.append(text, at, length);
            at += length;
        }
    }
    return shown;
}

std::string quotedValue(const std::string& text) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < longestQuote; ++characters) {
        const std::size_t length = sequenceAt(text, end);
        end += length == 0 ? 1 : length;
    }
    const bool cut = end < text.size();
    return "'" + printable(text.substr(0, end)) + (cut ? "…'" : "'");
}
