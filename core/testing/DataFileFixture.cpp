/*
 * Gives each data-file test a scratch folder under the test temp directory, with a config folder
 * inside it, and a started analysis state; TearDown shuts the state down and removes the folder.
 * The static helpers write and read the current data set through the global data store, with rows
 * and columns counted from 1.
 */
#include "core/testing/DataFileFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"

namespace kx::testing {

namespace fs = std::filesystem;

// A file that can't be opened reads as empty.
std::string ReadBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// format must contain "%s" and only the first one is replaced; without one, find gives npos and
// replace throws std::out_of_range.
std::string WithName(const std::string& format, const std::string& name)
{
    std::string s = format;
    s.replace(s.find("%s"), 2, name);
    return s;
}

void DataFileFixture::SetUp()
{
    // The process id keeps parallel test processes apart, and a leftover folder from a run with
    // the same id is removed first.
    dir_ = fs::path(::testing::TempDir()) / (folderPrefix_ + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Set before the analysis state starts, so anything reading it during startup sees the scratch
    // folder.
    setenv("KURVEX_CONFIG_DIR", (dir_ / "config").c_str(), 1);
    InitExtMath();
    StartupAnalysisState();
}

void DataFileFixture::TearDown()
{
    // Resets the write-failure setting a test may have given AtomicFileWriter, so it doesn't carry
    // into the next test.
    AtomicFileWriter::FailWritesAfterForTesting(-1);
    ShutdownAnalysisState();
    unsetenv("KURVEX_CONFIG_DIR");
    fs::remove_all(dir_);
}

void DataFileFixture::SetDataSet(const std::string& title, const std::string& subTitle,
                                 const DataSetNames& names, const DataSetRows& rows)
{
    DataTitle = title;
    DataSubTitle = subTitle;
    // NC and NPts are set before the values are written; a row shorter than names leaves its
    // remaining cells unwritten.
    GlobalVars.NC = static_cast<int32_t>(names.size());
    GlobalVars.NPts = static_cast<int32_t>(rows.size());
    for (size_t c = 0; c < names.size(); ++c) SetColName(static_cast<int32_t>(c + 1), names[c]);
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t c = 0; c < rows[i].size(); ++c)
            SetDataValue(static_cast<int32_t>(i + 1), static_cast<int32_t>(c + 1), rows[i][c]);
}

DataSetNames DataFileFixture::ColumnNames()
{
    DataSetNames out;
    for (int32_t c = 1; c <= GlobalVars.NC; ++c) out.push_back(ColName(c));
    return out;
}

DataSetRows DataFileFixture::DataRows()
{
    DataSetRows out;
    for (int32_t i = 1; i <= GlobalVars.NPts; ++i) {
        out.emplace_back();
        for (int32_t c = 1; c <= GlobalVars.NC; ++c) out.back().push_back(GetDataValue(i, c));
    }
    return out;
}

std::vector<std::string> DataFileFixture::Texts(const std::string& kind) const
{
    std::vector<std::string> out;
    for (const auto& c : ui_.CallsOf(kind)) out.push_back(c.Text);
    return out;
}

}  // namespace kx::testing
