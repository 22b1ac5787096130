#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agents/ModelParamTable.h"
#include "cli/ParamSettings.h"
#include "platform/Files.h"
#include "tools/sim/ParamsCommand.h"

namespace {

// The reference's table of parameters is the one `dreadmoor-sim params --markdown` prints
// from the declarations: a parameter added, renamed or given another default or range shows
// here.
TEST(ParamsCommand, TheReferenceTableIsTheDeclarations) {
    std::string page;
    ASSERT_FALSE(readWholeFile(DREADMOOR_PARAMETERS_PAGE, page));
    EXPECT_NE(page.find(paramsMarkdown()), std::string::npos)
        << "docs/reference/parameters.md's table of parameters should read:\n"
        << paramsMarkdown();
}

// The TOML file that `params --toml` writes reads back as every parameter at its default.
TEST(ParamsCommand, TheTomlFileNamesEveryParameterAtItsDefault) {
    const std::string path = ::testing::TempDir() + "/all-params.toml";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(paramsToml().c_str(), file);
    std::fclose(file);
    std::vector<ParamSetting> settings;
    ASSERT_EQ(readParamsFile(path, settings).text(), "");
    ASSERT_EQ(settings.size(), modelParamTable().size());
    ModelParams read;
    read.reach = 99.0f;
    for (const ParamSetting& setting : settings)
        EXPECT_EQ(applySetting("--params", setting, read).text(), "") << setting.name;
    EXPECT_EQ(differingParams(read), "");
}

}  // namespace
