#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "output/csv/Csv.h"
#include "platform/LineFile.h"
#include "run/Simulation.h"

namespace {

TEST(CsvTable, HeaderNamesTheColumnsInRowOrder) {
    EXPECT_EQ(csvHeader(),
              "time_s,agents,living_humans_gender0,living_humans_gender1,living_zombies,"
              "dead_awaiting_rising,births,risings,human_deaths,zombie_deaths\n");
}

TEST(CsvTable, RowHoldsEachCountInItsColumn) {
    Sample sample;
    sample.time = 12.0 * static_cast<double>(1.0f / 60.0f);
    PopulationCounts& c = sample.counts;
    c.agents = 101;
    c.livingHumans[0] = 2;
    c.livingHumans[1] = 3;
    c.livingZombies = 4;
    c.deadAwaitingRising = 5;
    c.births = 6;
    c.risings = 7;
    c.humanDeaths = 8;
    c.zombieDeaths = 9;
    EXPECT_EQ(csvRow(sample), "0.200000,101,2,3,4,5,6,7,8,9\n");
}

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rows go to NAME.partial as they come; the real name appears, whole, when the run ends.
TEST(LineFile, WritesBesideTheNameAndRenamesOnFinish) {
    const std::string path = ::testing::TempDir() + "/csv-writer-test.csv";
    std::remove(path.c_str());
    {
        LineFile csv(path, nullptr);
        ASSERT_FALSE(csv.writeFirstLine(csvHeader())) << csv.error();
        ASSERT_FALSE(csv.writeLine(csvRow(Sample{}))) << csv.error();
        EXPECT_FALSE(exists(path));
        EXPECT_EQ(contentOf(path + ".partial"), csvHeader() + csvRow(Sample{}));
        ASSERT_FALSE(csv.finish()) << csv.error();
        EXPECT_FALSE(exists(path + ".partial"));
        EXPECT_EQ(contentOf(path), csvHeader() + csvRow(Sample{}));
    }
    // Ending without finish(), as a run that fails elsewhere does, still renames.
    {
        LineFile csv(path, nullptr);
        ASSERT_FALSE(csv.writeFirstLine(csvHeader()));
    }
    EXPECT_FALSE(exists(path + ".partial"));
    EXPECT_EQ(contentOf(path), csvHeader());
    std::remove(path.c_str());
}

// A device takes the rows as they are: nothing is made beside /dev/null.
TEST(LineFile, WritesDevicesInPlace) {
    LineFile csv("/dev/null", nullptr);
    EXPECT_FALSE(csv.writeFirstLine(csvHeader())) << csv.error();
    EXPECT_FALSE(csv.finish()) << csv.error();
    EXPECT_FALSE(exists("/dev/null.partial"));
}

TEST(LineFile, SaysWhyItCannotWrite) {
    LineFile csv(::testing::TempDir() + "/no-such-folder/run.csv", nullptr);
    EXPECT_TRUE(csv.writeFirstLine(csvHeader()));
    EXPECT_NE(csv.error().text().find("cannot write"), std::string::npos) << csv.error();
    EXPECT_NE(csv.error().text().find("No such file or directory"), std::string::npos)
        << csv.error();
    EXPECT_FALSE(csv.readerGone());
}

}  // namespace
