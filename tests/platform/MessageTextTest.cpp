#include <gtest/gtest.h>

#include <string>

#include "platform/MessageText.h"

namespace {

struct Shown {
    const char* name;
    std::string text;
    std::string printable;
};

// Every control character a terminal could act on is escaped; text in any language is not.
const Shown cases[] = {
    {"plain", "run-1.csv", "run-1.csv"},
    {"C0 controls", std::string("a\x01\x1b[31m\n\t\0z", 11), "a\\x01\\x1b[31m\\x0a\\x09\\x00z"},
    {"delete", "a\x7f", "a\\x7f"},
    {"C1 control in UTF-8",
     "\xc2\x9b"
     "2J",
     "\\u009b2J"},
    {"letters beyond ASCII", "\xc3\xa9t\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\xa7\x9f",
     "\xc3\xa9t\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\xa7\x9f"},
    {"no-break space, the first after the C1 range", "\xc2\xa0", "\xc2\xa0"},
    {"a lone byte of the Latin-1 CSI",
     "a\x9b"
     "b",
     "a\\x9bb"},
    {"a sequence cut short", "a\xc3", "a\\xc3"},
    {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
    {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
    {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
};

TEST(MessageText, PrintableEscapesWhatATerminalWouldActOn) {
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(printable(c.text), c.printable);
        EXPECT_EQ(printable(c.printable), c.printable) << "printable text is left as it is";
    }
}

TEST(MessageText, QuotedValueIsCutAfterSixtyCharacters) {
    const std::string sixty(60, '7');
    EXPECT_EQ(quotedValue("0"), "'0'");
    EXPECT_EQ(quotedValue(""), "''");
    EXPECT_EQ(quotedValue(sixty), "'" + sixty + "'");
    EXPECT_EQ(quotedValue(sixty + "8"), "'" + sixty + "\xe2\x80\xa6'");
    // Characters, not bytes: a cut never splits one, and an escaped one counts once.
    std::string accents;
    for (int i = 0; i < 70; ++i)
        accents += "\xc3\xa9";
    EXPECT_EQ(quotedValue(accents), "'" + accents.substr(0, 120) + "\xe2\x80\xa6'");
    EXPECT_EQ(quotedValue(std::string(61, '\x01')).substr(0, 9), "'\\x01\\x01");
    EXPECT_EQ(quotedValue(std::string(61, '\x01')).size(), 1 + 60 * 4 + 3 + 1);
}

}  // namespace
