/*
 * Tests for the native data file format and the shared text line reader it is built on. The
 * fixture provides global analysis state, a scripted user interface that records each call, and a
 * scratch folder. A reading or writing test first seeds the global data set with SetDataSet and
 * clears the recorded calls. It then calls ReadNativeDataFile or WriteNativeDataFile. Finally it
 * checks the globals (column count, point count, titles, rows, fit results), the recorded Error
 * and Status texts and the bytes on disk. The line reader, UTF-8 checks, field splitters, quoting
 * and message excerpts are first tested alone.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "core/AnalysisState.h"
#include "core/AtomicFile.h"
#include "core/DataFileCommands.h"
#include "core/DataStore.h"
#include "core/ExtMath.h"
#include "core/FileError.h"
#include "core/NativeDataFile.h"
#include "core/NumberText.h"
#include "core/TextLineReader.h"
#include "core/testing/DataFileFixture.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<Extended>>;

using testing::TooManyColumns;
using testing::TooFewColumns;
using testing::TooManyPoints;
using testing::ReadBytes;
using testing::WithName;
using testing::WriteBytes;

// Builds the path from KX_TEST_DATA_DIR, so fixture files are found wherever that macro points,
// whatever the working directory.
std::string Fixture(const std::string& name) { return std::string(KX_TEST_DATA_DIR) + "/files/" + name; }

// Joins times copies of text, e.g. Repeated(" 1", 3) gives " 1 1 1"; a count of zero gives an
// empty string.
std::string Repeated(const std::string& text, size_t times)
{
    std::string out;
    // One allocation up front: the callers build strings of some hundred thousand bytes.
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

// A fresh analysis state, a scripted user interface and a scratch folder.
class NativeDataFileTest : public testing::DataFileFixture {
protected:
    NativeDataFileTest() : DataFileFixture("kx-native-") {}

    // Counts only the direct entries of dir_, folders included, without recursing; a failed save
    // uses it to show that no temporary file was left beside the target.
    size_t FilesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }

    // Puts nonzero values into every fit result, including the first and last PDev entries, so
    // FitResultsReset can tell whether a read cleared both ends of that array.
    static void SetFitResults()
    {
        FitIterations = 7;
        ChiSquare = 2;
        FitVariance = 3;
        GlobalVars.PDev[0] = 1;
        GlobalVars.PDev[KXL_NVALS - 1] = 1;
    }
    // True only when all five values are zero again; the reading test expects this exactly when
    // the read succeeded.
    static bool FitResultsReset()
    {
        return FitIterations == 0 && ChiSquare == 0 && FitVariance == 0 && GlobalVars.PDev[0] == 0
               && GlobalVars.PDev[KXL_NVALS - 1] == 0;
    }
    // The texts of the recorded Error calls, in the order they were shown.
    std::vector<std::string> Errors() const { return Texts("Error"); }
};

// ---- the shared line reader -------------------------------------------------------------------------

class TextLineReaderTest : public NativeDataFileTest {
protected:
    // Writes bytes to a scratch file and collects every line ReadLine yields; each view is copied
    // into a string so the result outlives the reader.
    std::vector<std::string> AllLines(const std::string& bytes)
    {
        WriteBytes(Temp("lines.txt"), bytes);
        TextLineReader r(Temp("lines.txt"));
        std::vector<std::string> out;
        for (std::string_view line; r.ReadLine(line);) out.emplace_back(line);
        return out;
    }
};

TEST_F(TextLineReaderTest, LineEndsByteOrderMarkAndWindows1252Lines)
{
    // The leading mark is dropped, the Windows-1252 line is converted to UTF-8 while the valid
    // UTF-8 line stays as it is, and a final lone CR still ends "last".
    EXPECT_EQ(AllLines("\xEF\xBB\xBF" "a\r\nb\n\r\nTemp\xE9rature\r\n\xC3\xA9t\xC3\xA9\nlast\r"),
              (std::vector<std::string>{"a", "b", "", "Temp\xC3\xA9rature", "\xC3\xA9t\xC3\xA9", "last"}));
    // A mark that is not at the start of the file is text; no final line end still gives the last line.
    EXPECT_EQ(AllLines("x\n\xEF\xBB\xBFy"), (std::vector<std::string>{"x", "\xEF\xBB\xBFy"}));
    // An empty file has no lines, and a single line end gives one empty line, not two.
    EXPECT_EQ(AllLines(""), std::vector<std::string>{});
    EXPECT_EQ(AllLines("\n"), std::vector<std::string>{""});
    // A CR alone ends a line as well; CR LF stays one line end, also when the buffer's end falls between them.
    EXPECT_EQ(AllLines("a\rb\r\rc\r\n\rd\n\re"), (std::vector<std::string>{"a", "b", "", "c", "", "d", "", "e"}));
    // 65535 filler bytes make the CR the 65536th byte of the file, with its LF right after it.
    const std::string filler(65535, 'p');
    EXPECT_EQ(AllLines(filler + "\r\nb\r"), (std::vector<std::string>{filler, "b"}));
    // A CR as the very last byte ends the line and adds no empty line after it.
    EXPECT_EQ(AllLines(filler + "\r"), (std::vector<std::string>{filler}));
    // Two CRs at the end give the filler line and one empty line.
    EXPECT_EQ(AllLines(filler + "\r\r"), (std::vector<std::string>{filler, ""}));
}

TEST_F(TextLineReaderTest, LinesLongerThanTheBufferArriveWhole)
{
    // A million and a half bytes on one line must come back as one line, and the line after it
    // must be unaffected.
    const std::string longLine(1'500'000, 'v');
    const auto lines = AllLines("a\n" + longLine + "\r\nb");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], longLine);
    EXPECT_EQ(lines[2], "b");
}

TEST_F(TextLineReaderTest, DataLinesSkipBlankLinesAndStopAtTheEndOfFileMark)
{
    // Trace: "1" is read; the blank and whitespace-only lines are skipped; "2" is read. Only a
    // blank line and the 0x1A end-of-file mark follow, so the data is already at its end, and "3"
    // after the mark is never read.
    WriteBytes(Temp("d.txt"), "1\n\n \t\n2\n\n\x1A rest\n3\n");
    TextLineReader r(Temp("d.txt"));
    std::string_view line;
    ASSERT_TRUE(r.ReadDataLine(line));
    EXPECT_EQ(line, "1");
    EXPECT_FALSE(r.AtDataEnd());
    ASSERT_TRUE(r.ReadDataLine(line));
    EXPECT_EQ(line, "2");
    EXPECT_TRUE(r.AtDataEnd());
    EXPECT_FALSE(r.ReadDataLine(line));
    EXPECT_TRUE(r.AtDataEnd());

    // Trailing blank lines alone also count as the end, so AtDataEnd looks past them before the
    // next read.
    WriteBytes(Temp("e.txt"), "1\n\n \n");
    TextLineReader e(Temp("e.txt"));
    ASSERT_TRUE(e.ReadDataLine(line));
    EXPECT_TRUE(e.AtDataEnd());
    EXPECT_FALSE(e.ReadDataLine(line));
}

TEST_F(TextLineReaderTest, ExistenceAndOpeningFailures)
{
    // Existence is tested apart from readability: a missing path and a path below a plain file do
    // not exist, but a folder does, and opening it still throws FileError.
    EXPECT_FALSE(FileExistsForReading(Temp("missing.dta")));
    WriteBytes(Temp("plain"), "x");
    EXPECT_FALSE(FileExistsForReading(Temp("plain/inside.dta")));
    fs::create_directories(Temp("folder.dta"));
    EXPECT_TRUE(FileExistsForReading(Temp("folder.dta")));
    EXPECT_THROW(TextLineReader{Temp("folder.dta")}, FileError);
    EXPECT_THROW(TextLineReader{Temp("missing.dta")}, FileError);
}

TEST(TextLineEncodingTest, Utf8ValidationAndWindows1252Fallback)
{
    // Both lists probe the edges of the UTF-8 rules: the valid side holds sequences of every
    // length, the invalid side cut-off, overlong and out-of-range forms, stray bytes and a lead
    // byte followed by ASCII.
    for (const char* valid : {"", "plain", "\xC3\xA9", "\xE2\x82\xAC", "\xED\x9F\xBF", "\xF0\x9F\x98\x80",
                              "\xF4\x8F\xBF\xBF", "abcdefgh\xC2\xB5" "abcdefgh"})
        EXPECT_TRUE(IsValidUtf8(valid)) << valid;
    for (const char* invalid : {"\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                "\xF5\x80\x80\x80", "\xE2\x82", "abcdefgh\xE9", "\xC3\x28"})
        EXPECT_FALSE(IsValidUtf8(invalid)) << invalid;
    // Bytes from several ranges are converted, including one that has no Windows-1252 character,
    // while ASCII passes through unchanged.
    EXPECT_EQ(Windows1252ToUtf8("\x80\x81\x93\x9F\xA0\xB5\xFF" "a"),
              "\xE2\x82\xAC\xC2\x81\xE2\x80\x9C\xC5\xB8\xC2\xA0\xC2\xB5\xC3\xBF" "a");
}

TEST(TextLineFieldsTest, SplittersCollapseRunsAndIgnoreTheEnds)
{
    struct Case {
        std::string line;
        char sep;  // 0: blanks and tabs
        std::vector<std::string> fields;
    };
    // Runs of separators collapse and separators at either end give no empty field. With a comma,
    // the blanks around a field stay part of it. A tab is no separator when the separator is a
    // blank.
    const std::vector<Case> cases = {
        {"1,,3", ',', {"1", "3"}},
        {"1,2,", ',', {"1", "2"}},
        {",,", ',', {}},
        {"", ',', {}},
        {" a , b ", ',', {" a ", " b "}},
        {"a\tb", ' ', {"a\tb"}},
        {"\t 1\t\t2   3 \t", 0, {"1", "2", "3"}},
        {" \t ", 0, {}},
    };
    // One vector serves every case, so each call is expected to replace, not append to, what the
    // previous call left in it.
    std::vector<std::string_view> fields;
    for (const Case& c : cases) {
        if (c.sep == 0)
            SplitBlankFields(c.line, fields);
        else
            SplitSeparatedFields(c.line, c.sep, fields);
        EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields) << c.line;
    }
}

TEST(TextLineFieldsTest, QuotingAndUnquoting)
{
    // The quote character wraps the text and each quote inside it is doubled; a zero quote
    // character leaves the text unquoted.
    EXPECT_EQ(QuoteText("Say \"hi\", now", '"'), "\"Say \"\"hi\"\", now\"");
    EXPECT_EQ(QuoteText("", '"'), "\"\"");
    EXPECT_EQ(QuoteText("a\"b", '\0'), "a\"b");
    struct Case {
        std::string in;
        std::string out;
    };
    // Unquoting happens only when the first and last characters are both quotes and at least two
    // characters are present; a leading blank keeps the text as it stands.
    const std::vector<Case> cases = {
        {"\"a\"\"b\"", "a\"b"},   // doubled quote becomes one
        {"\"a\"b\"", "ab"},       // a single one is dropped
        {"\"\"\"\"", "\""},
        {"\"\"", ""},
        {"\"", "\""},             // too short
        {"\"open", "\"open"},     // no closing quote
        {"c\"d", "c\"d"},
        {" \"x\"", " \"x\""},
    };
    for (const Case& c : cases) EXPECT_EQ(UnquoteText(c.in, '"'), c.out) << c.in;
    EXPECT_EQ(UnquoteText("\"x\"", '\0'), "\"x\"");
}

TEST(TextLineFieldsTest, MessageExcerptsAreShortSingleLinesOfWholeCharacters)
{
    const std::string forty(40, 'd');
    struct Case {
        std::string in;
        std::string out;
    };
    // At most 40 characters are kept and "..." marks a cut. Tabs, CR, LF, DEL and other control
    // bytes become '?'. A multi-byte character that does not fit whole is dropped, as the Euro
    // sign after 40 'e' is.
    const Case cases[] = {
        {"", ""},
        {forty, forty},
        {forty + "d", forty + "..."},
        {std::string(100'000, '9'), std::string(40, '9') + "..."},
        {"a\tb\r\nc\x7F\x01", "a?b??c??"},
        // 39 characters and a Euro sign of three bytes, then more: the sign is kept whole.
        {std::string(39, 'e') + "\xE2\x82\xAC" + "x", std::string(39, 'e') + "\xE2\x82\xAC..."},
        {std::string(40, 'e') + "\xE2\x82\xAC", std::string(40, 'e') + "..."},
    };
    // The trace message is cut to 60 bytes so the 100000-byte case stays readable.
    for (const Case& c : cases) EXPECT_EQ(MessageExcerpt(c.in), c.out) << c.in.substr(0, 60);
}

// ---- reading ----------------------------------------------------------------------------------------

// The message of a line 1 that holds no column count; "%s" stands for the file name.
std::string NoColumnCount(const std::string& Line1)
{
    // Line1 is inserted as given, so callers pass the text the reader is expected to show: already
    // shortened, converted and with '?' in place of control bytes.
    return "Cannot read %s at line 1:\r\n\"" + Line1 + "\" is not the number of data columns that line 1 must hold";
}

TEST_F(NativeDataFileTest, ReadsFixtureFiles)
{
    // With these tables ten_points.dta fits and eleven_points.dta overflows, and four columns are
    // accepted while five are not.
    ASSERT_TRUE(RecreateDataTables(10, 4));
    const std::vector<std::string> beforeNames = {"b1", "b2", "b3", "b4"};
    const Rows before = {{9, 9, 9, 9}, {8, 8, 8, 8}};
    const std::vector<std::string> xys = {"X", "Y", "SigmaY"};

    struct Case {
        std::string file;
        bool ok;
        // True when the read touched the data set. Failures found before the data set was cleared
        // leave it, and "Before", in place.
        bool changed;
        std::string message;  // "%s" = the file name
        int32_t nc;
        int32_t npts;
        std::string title;
        std::string subTitle;
        std::vector<std::string> names;
        Rows firstRows;
    };
    const std::vector<Case> cases = {
        {"decay.dta", true, true, "", 3, 2, "Decay", "", xys, {{0, 10, 1}, {0.5, 6.5, 1}}},
        {"two_columns.dta", true, true, "", 3, 2, "Pairs", "", {"Time", "Count", "SigmaY"}, {{1, 5, 1}, {2, 7, 1}}},
        {"blanks.dta", true, true, "", 4, 3, "Blanks", "", {"A", "B", "Y", "S"},
         {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}},
        {"subtitle.dta", true, true, "", 3, 1, "Run 3", "raw data", xys, {{1, 2, 3}}},
        {"eof_mark.dta", true, true, "", 3, 2, "Marked", "", xys, {{1, 2, 3}, {4, 5, 6}}},
        {"cp1252.dta", true, true, "", 3, 1, "Temp\xC3\xA9rature \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D", "",
         {"\xC2\xB5m", "Y", "SigmaY"}, {{1, 2, 3}}},
        {"after_line1.dta", true, true, "", 3, 0, "", "", {"", "", ""}, {}},
        {"inside_names.dta", true, true, "", 3, 0, "Cut", "", {"X", "", ""}, {}},
        {"ten_points.dta", true, true, "", 3, 10, "Ten", "", xys, {{1, 2, 1}}},
        // Failures after the data set was cleared keep the points before the failed line and name it.
        {"short_line.dta", false, true, "Cannot read %s at line 7:\r\n\"4 5\" has too few values", 3, 1, "Short", "",
         xys, {{1, 2, 3}}},
        {"bad_number.dta", false, true,
         "Cannot read %s at line 7:\r\nStr2Float: five is not a valid floating point string", 3, 1, "Bad", "", xys,
         {{1, 2, 3}}},
        {"eleven_points.dta", false, true, TooManyPoints, 3, 10, "Eleven", "", xys, {{1, 2, 1}, {2, 4, 1}}},
        // Failures before anything changed; a line 1 that is no column count (also in a file that is no data
        // file at all) is named like the other read errors.
        {"empty.dta", false, false, NoColumnCount(""), 4, 2, "Before", "", beforeNames, before},
        {"not_integer.dta", false, false, NoColumnCount("three"), 4, 2, "Before", "", beforeNames, before},
        {"overflow.dta", false, false, NoColumnCount("99999999999"), 4, 2, "Before", "", beforeNames, before},
        {"binary.dta", false, false, NoColumnCount("?ELF??\xC3\xBF\xC3\xBE?"), 4, 2, "Before", "",
         beforeNames, before},
        {"five_columns.dta", false, false, TooManyColumns, 4, 2, "Before", "", beforeNames, before},
        {"one_column.dta", false, false, TooFewColumns, 4, 2, "Before", "", beforeNames, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Every case starts from the same data set and nonzero fit results, so a read that must
        // change nothing can be seen to have done so.
        SetDataSet("Before", "", beforeNames, before);
        SetFitResults();
        ui_.ClearCalls();
        const std::string name = Fixture(c.file);
        // The flag starts with the opposite of the expected value, so the check proves the reader
        // wrote it.
        bool changed = !c.changed;
        EXPECT_EQ(ReadNativeDataFile(name, &changed), c.ok);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(Errors(), c.message.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{WithName(c.message, name)});
        EXPECT_EQ(GlobalVars.NC, c.nc);
        EXPECT_EQ(GlobalVars.NPts, c.npts);
        EXPECT_EQ(DataTitle, c.title);
        EXPECT_EQ(DataSubTitle, c.subTitle);
        EXPECT_EQ(ColumnNames(), c.names);
        const Rows rows = DataRows();
        ASSERT_GE(rows.size(), c.firstRows.size());
        // Only the leading rows are compared; the cast gives the iterator offset a signed type.
        EXPECT_EQ(Rows(rows.begin(), rows.begin() + static_cast<long>(c.firstRows.size())), c.firstRows);
        // Fit results are cleared only when the read succeeds, not when it fails after clearing
        // the data set.
        EXPECT_EQ(FitResultsReset(), c.ok);
        // The status line is cleared on every path after the file was opened.
        ASSERT_FALSE(ui_.Calls().empty());
        EXPECT_EQ(ui_.Calls().back().Kind + ":" + ui_.Calls().back().Text, "Status:");
    }
}

TEST_F(NativeDataFileTest, EveryKindOfLineEndReadsTheSameDataSet)
{
    ASSERT_TRUE(RecreateDataTables(10, 4));
    const std::string lines = "3\nRun@SUBTITLE@cold\nX\nY\nS\n1 2 3\n\n4 5 6\n";
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(lineEnd));
        std::string bytes;
        // Each '\n' of the template is replaced by the line end under test, so the same data set
        // is written with LF, CR LF and CR.
        for (const char c : lines) bytes += c == '\n' ? lineEnd : std::string(1, c);
        WriteBytes(Temp("ends.dta"), bytes);
        ui_.ClearCalls();
        EXPECT_TRUE(ReadNativeDataFile(Temp("ends.dta")));
        EXPECT_EQ(Errors(), std::vector<std::string>{});
        EXPECT_EQ(DataTitle, "Run");
        EXPECT_EQ(DataSubTitle, "cold");
        EXPECT_EQ(ColumnNames(), (std::vector<std::string>{"X", "Y", "S"}));
        EXPECT_EQ(DataRows(), (Rows{{1, 2, 3}, {4, 5, 6}}));
    }
}

TEST_F(NativeDataFileTest, TwoColumnsGainSigmaYFromThePreference)
{
    for (const bool one : {true, false}) {
        // The preference sets the value of the SigmaY column that a two-column file gains: 1 when
        // set, 0 otherwise.
        NewSigmaYIsOne = one;
        ASSERT_TRUE(ReadNativeDataFile(Fixture("two_columns.dta")));
        EXPECT_EQ(GlobalVars.NC, 3);
        EXPECT_EQ(ColumnNames(), (std::vector<std::string>{"Time", "Count", "SigmaY"}));
        const Extended s = one ? 1 : 0;
        EXPECT_EQ(DataRows(), (Rows{{1, 5, s}, {2, 7, s}}));
    }
}

TEST_F(NativeDataFileTest, ReportsProgressEveryHundredPointsAndKeepsTheWindowAlive)
{
    std::string text = "3\nMany\nX\nY\nSigmaY\n";
    // 250 point lines give progress at points 100 and 200, then an empty status once the read is
    // done.
    for (int i = 1; i <= 250; ++i) text += std::to_string(i) + " 1 1\n";
    WriteBytes(Temp("many.dta"), text);

    ASSERT_TRUE(ReadNativeDataFile(Temp("many.dta")));
    std::vector<std::string> status;
    for (const auto& c : ui_.CallsOf("Status")) status.push_back(c.Text);
    EXPECT_EQ(status, (std::vector<std::string>{"Reading data point: 100", "Reading data point: 200", ""}));
    // 250 point lines plus one final call give 251.
    EXPECT_EQ(ui_.ProcessMessagesCount(), 251);  // after every point line and once at the end

    ui_.ClearCalls();
    // Without a main window the reader makes no user interface calls at all, not even the status
    // clearing.
    ui_.SetMainWindowExists(false);
    ASSERT_TRUE(ReadNativeDataFile(Temp("many.dta")));
    EXPECT_TRUE(ui_.Calls().empty());
}

TEST_F(NativeDataFileTest, OverLongFieldsAndLinesGiveShortMessages)
{
    // A field or line of any length (here longer than the reader's first buffer) is quoted by its beginning;
    // the points before its line stay.
    ASSERT_TRUE(RecreateDataTables(10, 4));
    const std::string head = "3\r\nLong\r\nX\r\nY\r\nS\r\n1 2 3\r\n";
    const std::string digits(100'000, '7');
    const std::string forty(40, '7');
    const std::string notRead = "Cannot read %s at line ";
    struct Case {
        std::string what;
        std::string bytes;
        std::string message;  // "%s" = the file name
        int32_t npts;
    };
    const std::vector<Case> cases = {
        {"a long number field", head + "1 2 " + digits + "\r\n",
         notRead + "7:\r\nStr2Float: " + forty + "... is not a valid floating point string", 1},
        {"a long line of blanks with too few values", head + "1" + std::string(100'000, ' ') + "2\r\n",
         notRead + "7:\r\n\"1" + std::string(39, ' ') + "...\" has too few values", 1},
        {"a line of many words", head + "x" + Repeated(" 1", 100'000) + "\r\n",
         notRead + "7:\r\nStr2Float: x is not a valid floating point string", 1},
        {"a long line 1", digits + "\r\n",
         notRead + "1:\r\n\"" + forty + "...\" is not the number of data columns that line 1 must hold", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDataSet("Before", "", {"b1", "b2", "b3"}, {});
        WriteBytes(Temp("long.dta"), c.bytes);
        ui_.ClearCalls();
        EXPECT_FALSE(ReadNativeDataFile(Temp("long.dta")));
        EXPECT_EQ(Errors(), std::vector<std::string>{WithName(c.message, Temp("long.dta"))});
        EXPECT_EQ(GlobalVars.NPts, c.npts);
    }
    // The join's column count names its text the same way.
    WriteBytes(Temp("long.dta"), digits + "\r\n");
    DataSaved = true;
    ui_.AnswerOpenFile(Temp("long.dta"));
    try {
        JoinDataFileDialog();
        ADD_FAILURE() << "no conversion error";
    } catch (const IntegerConversionError& e) {
        EXPECT_EQ(e.what(), "'" + forty + "...' is not a valid integer value");
    }
}

TEST_F(NativeDataFileTest, MissingUnreachableAndUnopenableFiles)
{
    // A missing file and a path below a plain file return false without a message and leave
    // changed false; a folder throws FileError. The data set stays as it was in all three cases.
    SetDataSet("Before", "", {"X", "Y", "SigmaY"}, {{1, 2, 3}});
    bool changed = true;
    EXPECT_FALSE(ReadNativeDataFile(Temp("missing.dta"), &changed));
    EXPECT_FALSE(changed);
    WriteBytes(Temp("plain"), "3\n");
    EXPECT_FALSE(ReadNativeDataFile(Temp("plain/x.dta")));
    fs::create_directories(Temp("folder.dta"));
    EXPECT_THROW(ReadNativeDataFile(Temp("folder.dta")), FileError);
    EXPECT_TRUE(ui_.Calls().empty());
    EXPECT_EQ(DataTitle, "Before");
    EXPECT_EQ(GlobalVars.NPts, 1);
}

// ---- writing ----------------------------------------------------------------------------------------

TEST_F(NativeDataFileTest, WritesTheExampleByteForByte)
{
    // The output uses CR LF and the shortest number text, and must equal the decay.dta fixture
    // byte for byte.
    SetDataSet("Decay", "", {"X", "Y", "SigmaY"}, {{0, 10, 1}, {0.5, 6.5, 1}});
    ASSERT_TRUE(WriteNativeDataFile(Temp("decay.dta")));
    EXPECT_EQ(ReadBytes(Temp("decay.dta")), ReadBytes(Fixture("decay.dta")));
    EXPECT_EQ(ReadBytes(Temp("decay.dta")), "3\r\nDecay\r\nX\r\nY\r\nSigmaY\r\n0 10 1\r\n0.5 6.5 1\r\n");
    EXPECT_GE(ui_.ProcessMessagesCount(), 2);
}

TEST_F(NativeDataFileTest, WritesSubtitlesNumbersAndLineBreaksInNames)
{
    // Each of CR and LF in a column name is written as a space. Numbers use at most 17 significant
    // digits, "E" exponents and no sign for negative zero.
    SetDataSet("Run 3", "raw data", {"A", "two\r\nlines", "Y", "S"},
               {{1.0L / 3, -2.5e20L, 1e-7L, 0}, {-0.0L, 123456789012345678.0L, 1, 2}});
    ASSERT_TRUE(WriteNativeDataFile(Temp("out.dta")));
    EXPECT_EQ(ReadBytes(Temp("out.dta")),
              "4\r\nRun 3@SUBTITLE@raw data\r\nA\r\ntwo  lines\r\nY\r\nS\r\n"
              "0.33333333333333333 -2.5E20 1E-7 0\r\n0 1.2345678901234568E17 1 2\r\n");
}

TEST_F(NativeDataFileTest, WrittenFilesReadBackToSeventeenDigits)
{
    // The values include ones that need exponents of three and four digits. The expected rows are
    // built by passing each value through Float2Str and back, so the check asks for exactly what
    // that text can carry.
    const Rows rows = {{std::numbers::pi_v<Extended>, 1e-300L, -1e4000L, 1},
                       {0.1L, 2.0L / 3, 6.02214076e23L, 1e-4940L}};
    SetDataSet("T\xC3\xA9st", "sub @ title", {"x1", "x2", "y", "s"}, rows);
    ASSERT_TRUE(WriteNativeDataFile(Temp("rt.dta")));
    SetDataSet("Other", "", {"a", "b", "c"}, {{0, 0, 0}});
    ASSERT_TRUE(ReadNativeDataFile(Temp("rt.dta")));
    EXPECT_EQ(DataTitle, "T\xC3\xA9st");
    EXPECT_EQ(DataSubTitle, "sub @ title");
    EXPECT_EQ(ColumnNames(), (std::vector<std::string>{"x1", "x2", "y", "s"}));
    Rows expected = rows;
    for (auto& r : expected)
        for (Extended& v : r) v = Str2Float(Float2Str(v));
    EXPECT_EQ(DataRows(), expected);
}

TEST_F(NativeDataFileTest, NothingToSave)
{
    // An empty data set is refused with an error and nothing is written. While Monte Carlo data
    // sets are being generated the same refusal is silent.
    SetDataSet("Empty", "", {"X", "Y", "SigmaY"}, {});
    EXPECT_FALSE(WriteNativeDataFile(Temp("none.dta")));
    EXPECT_EQ(Errors(), std::vector<std::string>{"No data to save!"});
    ui_.ClearCalls();
    GlobalVars.GeneratingMCDataSets = 1;
    EXPECT_FALSE(WriteNativeDataFile(Temp("none.dta")));
    EXPECT_TRUE(ui_.Calls().empty());
    EXPECT_FALSE(fs::exists(Temp("none.dta")));
}

TEST_F(NativeDataFileTest, AFailedWriteKeepsThePreviousFile)
{
    SetDataSet("Decay", "", {"X", "Y", "SigmaY"}, {{0, 10, 1}, {0.5, 6.5, 1}});
    WriteBytes(Temp("keep.dta"), "previous\r\n");
    // Makes the atomic writer fail during the save; the expected message shows the failure is
    // reported as ENOSPC.
    AtomicFileWriter::FailWritesAfterForTesting(20);
    EXPECT_FALSE(WriteNativeDataFile(Temp("keep.dta")));
    // The message says which file the failed save was meant for.
    EXPECT_EQ(Errors(),
              std::vector<std::string>{"Cannot write file \"" + Temp("keep.dta") + "\": " + std::strerror(ENOSPC)});
    EXPECT_EQ(ReadBytes(Temp("keep.dta")), "previous\r\n");
    // Two entries in the folder: the kept file and the config folder, with no temporary beside
    // them.
    EXPECT_EQ(FilesInDir(), 2u);  // the file and the config folder: no temporary left

    ui_.ClearCalls();
    GlobalVars.GeneratingMCDataSets = 1;
    // While Monte Carlo data sets are being generated the failure is thrown instead of shown, and
    // the previous file is still kept.
    EXPECT_THROW(WriteNativeDataFile(Temp("keep.dta")), std::runtime_error);
    EXPECT_TRUE(ui_.Calls().empty());
    EXPECT_EQ(ReadBytes(Temp("keep.dta")), "previous\r\n");
}

TEST_F(NativeDataFileTest, ATargetThatCannotBeCreatedThrows)
{
    SetDataSet("Decay", "", {"X", "Y", "SigmaY"}, {{0, 10, 1}});
    fs::create_directories(Temp("folder.dta"));
    // A target that cannot be created throws FileError without showing a message, unlike the
    // failed write above, which is reported and returns false.
    EXPECT_THROW(WriteNativeDataFile(Temp("folder.dta")), FileError);
    WriteBytes(Temp("plain"), "x");
    EXPECT_THROW(WriteNativeDataFile(Temp("plain/x.dta")), FileError);
    EXPECT_TRUE(ui_.Calls().empty());
}

}  // namespace
}  // namespace kx
