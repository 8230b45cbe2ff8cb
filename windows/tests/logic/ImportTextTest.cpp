#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DataStore.h"
#include "core/FileError.h"
#include "core/testing/DataFileFixture.h"
#include "windows/logic/ImportText.h"

namespace kx::testing {
namespace {

using Lines = std::vector<std::string>;

class ImportTextTest : public DataFileFixture {
protected:
    ImportTextTest() : DataFileFixture("kx_import_text_") {}
    void SetUp() override
    {
        DataFileFixture::SetUp();
        ImportFileName.clear();
        ImportQuoteChar = '\0', ImportSepChar = '\t', ImportDecChar = '.';
    }
    Lines Preview(const std::string& Bytes)
    {
        WriteBytes(Temp("preview.txt"), Bytes);
        return ReadImportPreview(Temp("preview.txt"));
    }
};

TEST_F(ImportTextTest, PreviewShowsUpToFiveDecodedLinesWithBlanksAndTabsVisible)
{
    std::string twenty;
    for (int i = 1; i <= 20; ++i) twenty += std::to_string(i) + "\n";
    struct Case {
        const char* Name;
        std::string Bytes;
        Lines Want;
    };
    const std::vector<Case> cases = {
        {"blank", "a b\n", {"a\u2022b"}},
        {"tab", "1\t2", {"1\u00BB2"}},
        {"three lines, CR LF", "x\r\ny\r\nz\r\n", {"x", "y", "z"}},
        {"three lines, CR alone", "x\ry\r\rz", {"x", "y", "", "z"}},
        {"CR LF across a read block", std::string(64 * 1024 - 1, 'w') + "\r\nv\n",
         {std::string(64 * 1024 - 1, 'w'), "v"}},
        {"twenty lines", twenty, {"1", "2", "3", "4", "5"}},
        {"empty line kept", "a\n\n b\n", {"a", "", "\u2022b"}},
        {"byte-order mark", "\xEF\xBB\xBFh\n", {"h"}},
        {"Windows-1252", "Gr\xF6\xDF" "e\t\xB5m\n", {"Gr\u00F6\u00DFe\u00BB\u00B5m"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Preview(c.Bytes), c.Want) << c.Name;
}

// A 10 MB file without a line break previews one line cut at the cap, without reading the whole file; a
// cut inside a UTF-8 letter drops the cut letter instead of turning the line into Windows-1252.
TEST_F(ImportTextTest, PreviewCutsOverlongLines)
{
    const Lines one = Preview(std::string(10 * 1024 * 1024, '7'));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], std::string(ImportPreviewLineCap, '7'));

    const Lines utf8 = Preview(std::string(ImportPreviewLineCap - 1, 'x') + "\u00E9tail\nnext\n");
    ASSERT_EQ(utf8.size(), 2u);
    EXPECT_EQ(utf8[0], std::string(ImportPreviewLineCap - 1, 'x'));
    EXPECT_EQ(utf8[1], "next");

    EXPECT_THROW(ReadImportPreview(Temp("missing.txt")), FileError);
    EXPECT_THROW(ReadImportPreview(dir_.string()), FileError);
}

TEST(ImportTextChars, RadioItemsGiveTheirCharactersAndNoSelectionKeepsTheCurrentOne)
{
    struct Case {
        TImportGroup Group;
        int32_t Item;
        char Want;
    };
    const std::vector<Case> cases = {
        {TImportGroup::Quote, 0, '\0'},      {TImportGroup::Quote, 1, '"'},      {TImportGroup::Quote, 2, '\''},
        {TImportGroup::Separator, 0, ':'},   {TImportGroup::Separator, 1, ','},  {TImportGroup::Separator, 2, ';'},
        {TImportGroup::Separator, 3, ' '},   {TImportGroup::Separator, 4, '\t'}, {TImportGroup::Decimal, 0, ','},
        {TImportGroup::Decimal, 1, '.'},     {TImportGroup::Quote, -1, '#'},     {TImportGroup::Quote, 3, '#'},
        {TImportGroup::Separator, -1, '#'},  {TImportGroup::Decimal, -1, '#'},   {TImportGroup::Decimal, 2, '#'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImportGroupChar(c.Group, c.Item, '#'), c.Want) << static_cast<int>(c.Group) << " " << c.Item;
    EXPECT_EQ(ImportTextFilter(),
              "All files(*.*)|*.*|Comma Separated Values (*.csv)|*.csv|Tab delimited (*.tdf)|*.tdf|"
              "Tab Separated Values (*.tsv)|*.tsv|Space delimited (*.sdf)|*.sdf|Text (*.txt)|*.txt");
}

// OK says True only when the data set changed; then the data are unsaved under the imported name.
TEST_F(ImportTextTest, OkReportsWhetherTheDataSetChanged)
{
    const DataSetRows before = {{1, 2, 3}};
    const auto reset = [&] {
        SetDataSet("Before", "", {"a", "b", "c"}, before);
        DataFileName = Temp("previous.dta");
        DataSaved = true;
    };
    WriteBytes(Temp("semi.txt"), "t;u;v\n1,5;2;3\n4;5,25;6\n");
    TImportChoices semicolonComma;
    semicolonComma.SepItem = 2, semicolonComma.DecItem = 0;

    // A vanished file is reported by name; a file the importer rejects changes nothing either.
    reset();
    ImportFileName = Temp("gone.txt");
    try {
        ImportTextOk(semicolonComma);
        ADD_FAILURE() << "a vanished file was not reported";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + Temp("gone.txt") + "\"", 0), 0u)
            << e.what();
    }
    WriteBytes(Temp("one_column.txt"), "1\n2\n");
    ImportFileName = Temp("one_column.txt");
    EXPECT_FALSE(ImportTextOk(semicolonComma));
    EXPECT_EQ(DataRows(), before);
    EXPECT_EQ(DataFileName, Temp("previous.dta"));
    EXPECT_TRUE(DataSaved);

    // Cancel in the save question of unsaved data.
    DataSaved = false;
    ui_.AnswerVerify(mrCancel);
    ImportFileName = Temp("semi.txt");
    EXPECT_FALSE(ImportTextOk(semicolonComma));
    EXPECT_EQ(DataRows(), before);
    EXPECT_EQ(DataFileName, Temp("previous.dta"));

    reset();
    ASSERT_TRUE(ImportTextOk(semicolonComma));
    EXPECT_EQ(DataRows(), (DataSetRows{{1.5, 2, 3}, {4, 5.25, 6}}));
    EXPECT_EQ(DataFileName, Temp("semi.txt"));
    EXPECT_FALSE(DataSaved);
    EXPECT_EQ(ImportSepChar, ';');
    EXPECT_EQ(ImportDecChar, ',');

    // A failure part-way has changed the data set: it counts as an import, but of a data set without a
    // name, so that Save asks for one.
    reset();
    WriteBytes(Temp("bad.txt"), "1;2;3\n4;x5;6\n");
    ImportFileName = Temp("bad.txt");
    TImportChoices semicolon;
    semicolon.SepItem = 2;
    EXPECT_TRUE(ImportTextOk(semicolon));
    EXPECT_EQ(DataRows(), (DataSetRows{{1, 2, 3}}));
    EXPECT_EQ(DataFileName, "");
    EXPECT_FALSE(DataSaved);
    EXPECT_EQ(Texts("Error").size(), 2u);
}

}  // namespace
}  // namespace kx::testing
