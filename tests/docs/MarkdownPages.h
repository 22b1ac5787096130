#pragma once

#include <string>
#include <vector>

// What the documentation tests read of a Markdown page: its headings, the tables of a section,
// the code spans of a cell and the links. Code blocks (indented or fenced) are neither prose
// nor tables, and a code span is never a link.

std::string readPage(const std::string& path);

// GitHub's anchors of the page's headings, in order ("## The viewer's frame" gives
// "the-viewers-frame"; a repeated heading gets -1, -2 ...).
std::vector<std::string> headingAnchors(const std::string& page);

// The rows (cells, trimmed, with `\|` read as `|`) of every table in the section that starts
// at the heading line `heading` and ends at the next heading of its level or above; the
// header and separator rows are left out. Empty when the page has no such heading.
using TableRows = std::vector<std::vector<std::string>>;
TableRows tablesUnder(const std::string& page, const std::string& heading);

// The code spans of a cell, in order: "`--humans N`, `--zombies N`" gives both.
std::vector<std::string> codeSpans(const std::string& text);

// A cell's text with its code spans' backticks taken away.
std::string withoutBackticks(const std::string& text);

// The targets of the page's links and images, `[text](target)`, as written.
std::vector<std::string> linkTargets(const std::string& page);
