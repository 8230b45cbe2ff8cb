#include <gtest/gtest.h>

#include <QStringList>

#include <optional>

#include "shell/StartupCommandLine.h"

namespace kx {
namespace {

TEST(StartupFileFromCommandLine, NamesTheStartupFileByTheParameterCount)
{
    struct Case {
        QStringList Params;
        std::optional<QString> File;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        // One parameter names the file as it stands, blanks included.
        {{"a.dta"}, "a.dta"},
        {{"/data/My Data.dta"}, "/data/My Data.dta"},
        {{" lead.dta"}, " lead.dta"},
        // Two or more: parameters 1 to N-1 joined by blanks, trimmed; the last is never part of the name.
        {{"My", "Data.dta", "x"}, "My Data.dta"},
        {{"a.dta", "b.dta"}, "a.dta"},
        {{"  a", "", "b\t", "ignored"}, "a  b"},
        {{"\x01", "x"}, ""},  // a control character trims like a blank; nothing is opened
        {{"", ""}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupFileFromCommandLine(c.Params), c.File) << c.Params.join('|').toStdString();
}

// The preferences change the current folder before the start-up file is opened: a relative name is taken
// from the folder the program was started in.
TEST(StartupFilePath, RelativeNamesResolveAgainstTheStartFolder)
{
    struct Case {
        QString Name;
        QString Path;
    };
    const Case cases[] = {
        {"a.dta", "/home/u/work/a.dta"},
        {"sub/My Data.dta", "/home/u/work/sub/My Data.dta"},
        {"../b.dta", "/home/u/b.dta"},
        {"/data/c.dta", "/data/c.dta"},
        {"", ""},
    };
    RememberStartFolder("/home/u/work");
    for (const Case& c : cases) EXPECT_EQ(StartupFilePath(c.Name), c.Path) << c.Name.toStdString();
    RememberStartFolder({});
    EXPECT_EQ(StartupFilePath("a.dta"), "a.dta");  // nothing remembered (the tests' windows)
}

}  // namespace
}  // namespace kx
