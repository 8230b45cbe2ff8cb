#pragma once

// The fixture of the data-file tests: a fresh analysis state, a scripted user interface and a scratch
// folder, with helpers to set up and read back the current data set.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/Extended.h"
#include "core/testing/FakeHostUi.h"

namespace kx::testing {

using DataSetRows = std::vector<std::vector<Extended>>;
using DataSetNames = std::vector<std::string>;

// The error texts of the data-file readers, "%s" standing for the file name.
inline constexpr const char* TooManyColumns =
    "%s is of the wrong type! It has too many data columns!\r\nUse the \"Options, Preferences\" menu selection "
    "to\r\nincrease the maximum number of columns.";
inline constexpr const char* TooFewColumns = "%s is of the wrong type! It has too few data columns!";
inline constexpr const char* TooManyPoints =
    "%s has too many data points! Only part of the data was retrieved.\r\nUse the 'Preferences' menu "
    "selection to\r\nincrease the maximum number of data points.";

std::string ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::string& bytes);

// format with its "%s" replaced by name.
std::string WithName(const std::string& format, const std::string& name);

class DataFileFixture : public ::testing::Test {
protected:
    // The scratch folder is named folderPrefix followed by the process id.
    explicit DataFileFixture(std::string folderPrefix) : folderPrefix_(std::move(folderPrefix)) {}

    void SetUp() override;
    void TearDown() override;

    std::string Temp(const std::string& name) const { return (dir_ / name).string(); }

    static void SetDataSet(const std::string& title, const std::string& subTitle, const DataSetNames& names,
                           const DataSetRows& rows);
    static DataSetNames ColumnNames();
    static DataSetRows DataRows();
    // The texts of the user-interface calls of one kind ("Error", "Information", ...), in order.
    std::vector<std::string> Texts(const std::string& kind) const;

    std::string folderPrefix_;
    std::filesystem::path dir_;
    FakeHostUi ui_;
};

}  // namespace kx::testing
