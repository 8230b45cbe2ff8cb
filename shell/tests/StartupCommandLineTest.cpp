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

}  // namespace
}  // namespace kx
