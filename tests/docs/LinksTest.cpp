#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/docs/MarkdownPages.h"

namespace {

namespace fs = std::filesystem;

const fs::path sourceRoot = fs::path(DREADMOOR_SOURCE_DIR).lexically_normal();

// README.md, bench/README.md and every page under docs/.
std::vector<fs::path> documentationPages() {
    std::vector<fs::path> pages = {sourceRoot / "README.md", sourceRoot / "bench" / "README.md"};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot / "docs"))
        if (entry.is_regular_file() && entry.path().extension() == ".md")
            pages.push_back(entry.path());
    std::sort(pages.begin() + 2, pages.end());
    return pages;
}

// Not "https:", "mailto:" or any other scheme, nor "//host".
bool isRelative(const std::string& target) {
    std::string::size_type letters = 0;
    while (letters < target.size() &&
           (std::isalnum(static_cast<unsigned char>(target[letters])) ||
            std::string("+.-").find(target[letters]) != std::string::npos))
        ++letters;
    const bool scheme = letters > 0 && letters < target.size() && target[letters] == ':' &&
                        std::isalpha(static_cast<unsigned char>(target[0]));
    return !scheme && target.rfind("//", 0) != 0;
}

// Where a relative link of `page` leads, the anchor taken off.
fs::path fileOf(const fs::path& page, const std::string& target) {
    const std::string file = target.substr(0, target.find('#'));
    return file.empty() ? page : (page.parent_path() / file).lexically_normal();
}

// One line for each relative link of the page that leads to no file of this tree, or to a
// heading its page does not have. `root` is the tree the links must stay inside.
std::vector<std::string> brokenLinks(const fs::path& page, const fs::path& root) {
    std::vector<std::string> broken;
    const std::string where = fs::path(page).lexically_relative(root).string() + ": ";
    for (const std::string& target : linkTargets(readPage(page.string()))) {
        if (!isRelative(target))
            continue;
        const fs::path file = fileOf(page, target);
        const std::string inside = file.lexically_relative(root).string();
        if (inside.empty() || inside.rfind("..", 0) == 0) {
            broken.push_back(where + target + " leads out of the project");
            continue;
        }
        if (!fs::exists(file)) {
            broken.push_back(where + target + ": there is no " + inside);
            continue;
        }
        const std::string::size_type hash = target.find('#');
        if (hash == std::string::npos || file.extension() != ".md")
            continue;
        const std::string anchor = target.substr(hash + 1);
        const std::vector<std::string> anchors = headingAnchors(readPage(file.string()));
        if (std::find(anchors.begin(), anchors.end(), anchor) == anchors.end())
            broken.push_back(where + target + ": " + inside + " has no heading #" + anchor);
    }
    return broken;
}

TEST(DocumentationLinks, EveryRelativeLinkLeadsToAFileAndAHeadingThatExist) {
    std::size_t links = 0;
    for (const fs::path& page : documentationPages()) {
        links += linkTargets(readPage(page.string())).size();
        for (const std::string& problem : brokenLinks(page, sourceRoot))
            ADD_FAILURE() << problem;
    }
    // The pages link to each other and to their pictures: finding few links would mean the
    // reading of links is broken, not that the pages are fine.
    EXPECT_GT(links, 100u);
}

TEST(DocumentationLinks, TheReadmeLinksEveryPage) {
    const fs::path readme = sourceRoot / "README.md";
    std::set<fs::path> linked;
    for (const std::string& target : linkTargets(readPage(readme.string())))
        if (isRelative(target))
            linked.insert(fileOf(readme, target));
    for (const fs::path& page : documentationPages()) {
        if (page == readme)
            continue;
        EXPECT_EQ(linked.count(page), 1u)
            << "README.md does not link " << page.lexically_relative(sourceRoot).string();
    }
}

// The check itself, on a page made for it: it finds a missing file, a missing heading and a
// way out of the tree, and passes what is there, whether linked in prose, from an image or
// by its heading, and never what a code span or a code block holds.
TEST(DocumentationLinks, TheCheckFindsWhatIsMissingAndOnlyThat) {
    const fs::path root = fs::path(::testing::TempDir()) / "link-check";
    fs::remove_all(root);
    fs::create_directories(root / "docs" / "guide");
    std::ofstream(root / "docs" / "picture.png") << "png";
    std::ofstream(root / "docs" / "guide" / "other.md") << "# Other\n\n## The viewer's frame\n";
    const fs::path page = root / "docs" / "guide" / "page.md";
    std::ofstream(page)
        << "# Page\n\n"
           "![a picture](../picture.png) and [the other page](other.md#the-viewers-frame),\n"
           "[a heading here](#page), [the web](https://example.org/none.md),\n"
           "`[code](missing-in-code.md)` and [a link over\n"
           "two lines](other.md).\n\n"
           "    [in a code block](missing-in-block.md)\n\n"
           "[gone](gone.md), [no such heading](other.md#nowhere),\n"
           "[outside](../../../outside.md) and [here, wrongly](#nothing).\n";
    const std::vector<std::string> broken = brokenLinks(page, root);
    ASSERT_EQ(broken.size(), 4u) << ::testing::PrintToString(broken);
    EXPECT_EQ(broken[0], "docs/guide/page.md: gone.md: there is no docs/guide/gone.md");
    EXPECT_EQ(broken[1],
              "docs/guide/page.md: other.md#nowhere: docs/guide/other.md has no heading #nowhere");
    EXPECT_EQ(broken[2], "docs/guide/page.md: ../../../outside.md leads out of the project");
    EXPECT_EQ(broken[3],
              "docs/guide/page.md: #nothing: docs/guide/page.md has no heading #nothing");
    fs::remove_all(root);
}

}  // namespace
