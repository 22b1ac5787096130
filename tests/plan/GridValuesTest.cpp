#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/OptionChecks.h"
#include "plan/GridParameters.h"
#include "plan/GridValues.h"
#include "run/StepPlan.h"

namespace {

std::string readSteps(const std::string& text, std::vector<GridValue>& values,
                      long long maxValues = 100000) {
    return parseGridValues(
               "--dt", text,
               [](std::string& one) {
                   return checkSecondsText("--dt", false, dtBeyondSinglePrecision, one);
               },
               maxValues, values)
        .text();
}

std::string readCounts(const std::string& text, std::vector<GridValue>& values) {
    return parseGridValues(
               "--humans", text,
               [](std::string& one) {
                   return checkWholeNumberText("--humans", 0, 1000, "from 0", one);
               },
               100000, values)
        .text();
}

std::vector<std::string> textsOf(const std::vector<GridValue>& values) {
    std::vector<std::string> texts;
    for (const GridValue& value : values)
        texts.push_back(value.text);
    return texts;
}

struct Accepted {
    std::string given;
    std::vector<std::string> texts;
};

class GridValuesAccepted : public ::testing::TestWithParam<Accepted> {};

// Every value is written as a person would write it, and is the number that the same text
// gives the single-run command: a range's values are counted in decimal, free of the drift
// that adding 0.1 in binary brings.
TEST_P(GridValuesAccepted, AreWrittenAsGivenAndReadAsTheSingleValue) {
    std::vector<GridValue> values;
    ASSERT_EQ(readSteps(GetParam().given, values), "");
    EXPECT_EQ(textsOf(values), GetParam().texts);
    for (const GridValue& value : values) {
        double single = 0.0;
        ASSERT_TRUE(readSeconds(value.text, single)) << value.text;
        EXPECT_EQ(value.value, single) << value.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridValuesAccepted,
    ::testing::Values(Accepted{"1/60", {"1/60"}}, Accepted{"2e-3", {"2e-3"}},
                      Accepted{"1/120,1/60,1/30,0.05,0.1",
                               {"1/120", "1/60", "1/30", "0.05", "0.1"}},
                      Accepted{"0.1:0.7:0.1", {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
                      Accepted{"0.5:2:0.5", {"0.5", "1", "1.5", "2"}},
                      Accepted{"0.01:0.03:0.01", {"0.01", "0.02", "0.03"}},
                      Accepted{"0.1:0.35:0.1", {"0.1", "0.2", "0.3"}},
                      Accepted{"0.05:0.05:1", {"0.05"}},
                      Accepted{"1/60,0.1:0.2:0.05", {"1/60", "0.1", "0.15", "0.2"}}));

TEST(GridValues, CountRangesStepInWholeNumbers) {
    std::vector<GridValue> values;
    ASSERT_EQ(readCounts("0:100:25", values), "");
    EXPECT_EQ(textsOf(values), (std::vector<std::string>{"0", "25", "50", "75", "100"}));
    EXPECT_EQ(values.back().value, 100.0);
    ASSERT_EQ(readCounts("007,8", values), "");
    EXPECT_EQ(textsOf(values), (std::vector<std::string>{"007", "8"}));
    EXPECT_EQ(values.front().value, 7.0) << "decimal, not octal";
}

struct Refused {
    std::string given;
    std::string says;
};

class GridValuesRefused : public ::testing::TestWithParam<Refused> {};

TEST_P(GridValuesRefused, WithOneLineThatNamesTheOption) {
    std::vector<GridValue> values;
    const std::string line = readSteps(GetParam().given, values, 1000);
    EXPECT_EQ(line.rfind("--dt", 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().says), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridValuesRefused,
    ::testing::Values(
        // A single value is refused exactly as the single-run command refuses it.
        Refused{"", "must be a number of seconds above 0"}, Refused{"0", "not '0'"},
        Refused{"1e-60", "too small"},
        // Lists.
        Refused{"0.1,,0.2", "empty item"}, Refused{"0.1,", "empty item"},
        Refused{"0.1,x", "not 'x'"}, Refused{"0.05,0.1,0.05", "names the value 0.05 twice"},
        Refused{"0.5,1/2", "names the value 1/2 twice (as 0.5)"},
        Refused{"0.1:0.3:0.1,0.2", "names the value 0.2 twice"},
        // Ranges.
        Refused{"0.1:0.2:0", "zero step"}, Refused{"0.3:0.1:0.1", "runs backwards"},
        Refused{"0.1:0.2", "must be start:stop:step"}, Refused{"0.1::0.1", "'' is not a plain"},
        Refused{"1/60:1/30:1/60", "'1/60' is not a plain decimal"},
        Refused{"1e-3:2e-3:1e-3", "not a plain decimal"}, Refused{"-1:1:1", "not a plain"},
        Refused{"0:1:0.1", "not '0'"},
        Refused{"0.001:100:0.001", "gives 100000 values, more runs than --max-runs 1000"},
        Refused{"0.00000001:99999999999999999:1", "too many digits"}));

// A long list is checked for values named twice in one pass: the last of 199,999 values
// naming the first again, in another spelling, is found and named.
TEST(GridValues, LongListsFindTheValueNamedTwice) {
    std::string text;
    for (int i = 1; i < 199999; ++i)
        text += "0." + std::to_string(100000 + i) + ",";
    text += "0.1000010";
    std::vector<GridValue> values;
    EXPECT_EQ(readSteps(text, values, 1000000),
              "--dt names the value 0.1000010 twice (as 0.100001)");
}

struct AxisCase {
    std::string parameter;
    std::string given;
    std::string says;  // empty: accepted
};

void PrintTo(const AxisCase& c, std::ostream* os) {
    *os << c.parameter << "=" << c.given;
}

class GridAxisValues : public ::testing::TestWithParam<AxisCase> {};

// Values apart as typed but one value as the run takes it would run one setting twice under
// two names: refused as a repeat, naming the option.
TEST_P(GridAxisValues, AreApartAsTheRunTakesThem) {
    const GridParameter* parameter = standardGridParameters().find(GetParam().parameter);
    ASSERT_NE(parameter, nullptr);
    GridAxis axis;
    const Problem line = readGridAxis(*parameter, GetParam().given, 100000, axis);
    if (GetParam().says.empty())
        EXPECT_EQ(line.text(), "");
    else
        EXPECT_EQ(line.text().find(GetParam().says), 0u) << line.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridAxisValues,
    ::testing::Values(
        AxisCase{"human.strength", "15,15.0000001",
                 "--set human.strength names the value 15.0000001 twice (as 15)"},
        AxisCase{"reach", "999999:1000000:0.01", "--set reach names the value 999999.01 twice"},
        AxisCase{"reach", "1,1.00000001", "--set reach names the value 1.00000001 twice"},
        AxisCase{"human.strength", "15,15.000001", ""},
        AxisCase{"reach", "999999:1000000:0.25", ""},
        AxisCase{"humans", "16777216,16777217", ""}, AxisCase{"dt", "0.05,0.05000000001", ""}));

}  // namespace

// Values written as a reader types them and read back to the same double: plain decimals
// from 1e-4 to 1e15 (10, not 1e+01), the fewest digits that are exact, an exponent outside.
TEST(ExactNumber, IsPlainWhereShortAndAlwaysReadsBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{10.0, "10"},
                 {600.0, "600"},
                 {0.05, "0.05"},
                 {1.0 / 60.0, "0.016666666666666666"},
                 {-2.5, "-2.5"},
                 {0.0, "0"},
                 {0.0001, "0.0001"},
                 {1e-7, "1e-07"},
                 {1e20, "1e+20"},
                 {999999.99, "999999.99"}};
    for (const auto& c : cases) {
        const std::string text = exactNumber(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
    }
}
