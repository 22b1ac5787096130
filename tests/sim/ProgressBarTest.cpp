#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "tools/sim/ProgressBar.h"

namespace {

struct Output {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{std::tmpfile(), &std::fclose};
    std::string text() {
        std::fflush(file.get());
        std::rewind(file.get());
        std::string out;
        char buffer[256];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
            out.append(buffer, n);
        return out;
    }
};

TEST(ProgressBar, DrawsNothingOffATerminal) {
    Output out;
    ProgressBar bar(out.file.get(), false, [] { return 100.0; });
    bar.show(0.5, "note");
    bar.clear();
    EXPECT_EQ(out.text(), "");
}

TEST(ProgressBar, DrawsNothingDuringTheFirstSecond) {
    Output out;
    double elapsed = 0.5;
    ProgressBar bar(out.file.get(), true, [&elapsed] { return elapsed; });
    bar.show(0.5, "note");
    bar.clear();
    EXPECT_EQ(out.text(), "");
    elapsed = 1.5;
    bar.show(0.25, "a quarter");
    EXPECT_EQ(out.text(),
              "\r[" + std::string(7, '#') + std::string(23, '.') + "]  25% a quarter\033[K");
}

TEST(ProgressBar, ClearWipesTheLineItDrew) {
    Output out;
    ProgressBar bar(out.file.get(), true, [] { return 2.0; });
    bar.show(1.0, "");
    bar.clear();
    bar.clear();
    EXPECT_EQ(out.text(), "\r[" + std::string(30, '#') + "] 100% \033[K\r\033[K");
}

TEST(ProgressBar, RedrawsAtMostTenTimesASecond) {
    Output out;
    double elapsed = 2.0;
    ProgressBar bar(out.file.get(), true, [&elapsed] { return elapsed; });
    bar.show(0.1, "a");
    elapsed = 2.05;
    bar.show(0.2, "b");
    elapsed = 2.1;
    bar.show(0.3, "c");
    const std::string text = out.text();
    EXPECT_NE(text.find("a\033[K"), std::string::npos);
    EXPECT_EQ(text.find("b\033[K"), std::string::npos);
    EXPECT_NE(text.find("c\033[K"), std::string::npos);
}

}  // namespace
