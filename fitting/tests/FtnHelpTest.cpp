/*
 * Tests the function-help lookup. Each test builds a temporary program folder with a Help
 * subfolder and, if it needs one, a kxh.cfg. StartupFtnHelp reads that folder, and ShowFtnHelp(n)
 * is observed through a FakeHostUi that records either a HelpContext call or a document opened by
 * file URL. The tests cover which numbers prefer a document over a context ID, how document names
 * are matched and ordered, how the UDF list is sorted, when a bad config value raises
 * FtnHelpConfigError, and how FtnHelpNum pads numbers.
 */
#include "fitting/FtnHelp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/testing/FakeHostUi.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using testing::FakeHostUi;

class FtnHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in the buffer itself, so afterwards tmpl names the folder it
        // created; the ASSERT stops the test when creation fails.
        std::string tmpl = (fs::temp_directory_path() / "kx-help-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        // Both paths end in "/" so that file names can be appended by plain concatenation;
        // StartupFtnHelp is given the program folder, and documents go into its Help subfolder.
        program = tmpl + "/";
        help = program + "Help/";
        fs::create_directory(help);
    }
    void TearDown() override
    {
        // The help state is shut down first; then the whole temporary tree, kxh.cfg and Help
        // included, is removed.
        ShutdownFtnHelp();
        fs::remove_all(program);
    }

    // One byte is written only so that a file of that name exists.
    void Touch(const std::string& name) { std::ofstream(help + name) << "x"; }
    // Binary mode keeps the "\r\n" endings and any odd bytes exactly as the test wrote them.
    void Config(const std::string& text) { std::ofstream(program + "kxh.cfg", std::ios::binary) << text; }
    // Called after the files are in place; tests that change the folder call it again so that the
    // lists are read anew.
    void Start() { StartupFtnHelp(program); }

    // What ShowFtnHelp(n) did: "open <name>" (the help folder stripped from the URL), "context <n>", or "".
    std::string Shown(int32_t n)
    {
        // A fresh recorder for each call, so the checks below see only what this one ShowFtnHelp
        // did.
        FakeHostUi ui;
        ShowFtnHelp(n);
        const auto& calls = ui.Calls();
        if (calls.empty()) return "";
        // More than one UI call for one number fails the test, but the first call is still
        // reported.
        EXPECT_EQ(calls.size(), 1u);
        if (calls[0].Kind == "HelpContext") return "context " + calls[0].Text;
        // An opened document must be a file URL starting with the help folder's URL; stripping
        // that prefix leaves the percent-encoded file name, e.g. "kxHelpUDF-6000.txt".
        const std::string prefix = FileUrlFromPath(help);
        EXPECT_EQ(calls[0].Text.rfind(prefix, 0), 0u) << calls[0].Text;
        return "open " + calls[0].Text.substr(prefix.size());
    }

    std::string program;
    std::string help;
};

TEST_F(FtnHelpTest, DocumentsFirstThenHelpContexts)
{
    // Config keys are numbers padded to four digits, so "0007" is the line that Shown(7) finds.
    Config("0007=170\r\n4900=1000\r\n4901=1001\r\n6000=1002\r\n6001=1003\r\n4902=1004\r\n");
    Touch("kxHelpUDF-4900.rtf");
    Touch("kxHelpUDF-6001.rtf");
    Touch("kxHelpUDF-6000.txt");
    // Two documents match 4902; the expectation below shows that the .rtf one wins over the .pdf.
    Touch("My kxHelpUDF-4902.pdf");
    Touch("kxHelpUDF-4902.rtf");
    Start();

    EXPECT_EQ(Shown(7), "context 170");
    EXPECT_EQ(Shown(4900), "context 1000");  // documents only for 4901..6000
    EXPECT_EQ(Shown(6001), "context 1003");
    EXPECT_EQ(Shown(4901), "context 1001");  // no document
    EXPECT_EQ(Shown(6000), "open kxHelpUDF-6000.txt");
    EXPECT_EQ(Shown(4902), "open kxHelpUDF-4902.rtf");  // .rtf before .pdf
    // Number 12 has neither a config line nor a document, so no UI call is made.
    EXPECT_EQ(Shown(12), "");  // no line
}

TEST_F(FtnHelpTest, PatternsMatchExactExtensionsInAnyCase)
{
    // Upper-case names and extensions still match 4901.
    Touch("KXHELPUDF-4901.PDF");
    Touch("notes kxhelpudf-4901.docx");
    Touch("b-kxHelpUDF-4903.doc");
    Touch("a-kxHelpUDF-4903.DOC");
    Touch("kxHelpUDF-4904.docx");
    // A leading dot makes the file hidden, so 4905 finds nothing.
    Touch(".kxHelpUDF-4905.rtf");
    // A folder whose name matches is not taken as a document.
    fs::create_directory(help + "kxHelpUDF-4906.rtf");
    Touch("kxHelpUDF-49070.rtf");
    Touch("MykxHelpUDF-4908 notes.pdf");
    Touch("kxHelpUDF-4909.pdf.bak");
    Start();

    EXPECT_EQ(Shown(4901), "open notes%20kxhelpudf-4901.docx");  // .docx before .pdf
    // Both 4903 documents are .doc; sorting by name with case ignored puts "a-" before "b-".
    EXPECT_EQ(Shown(4903), "open a-kxHelpUDF-4903.DOC");         // sorted by name, case ignored
    EXPECT_EQ(Shown(4904), "open kxHelpUDF-4904.docx");          // ".doc" does not take ".docx"
    EXPECT_EQ(Shown(4905), "");                                  // hidden
    EXPECT_EQ(Shown(4906), "");                                  // a folder
    // Any text may follow the number before the extension, as the list shows such names too.
    EXPECT_EQ(Shown(4907), "open kxHelpUDF-49070.rtf");
    // The blank in the name reaches the URL as %20.
    EXPECT_EQ(Shown(4908), "open MykxHelpUDF-4908%20notes.pdf");
    // ".pdf.bak" is not a listed extension, so 4909 finds nothing.
    EXPECT_EQ(Shown(4909), "");
}

TEST_F(FtnHelpTest, ANameWithBlanksQuotesAndSemicolonsIsOpenedVerbatim)
{
    // The name holds an apostrophe, double quotes, a semicolon and blanks; the expected URL
    // carries each of them percent-encoded (%27, %22, %3B, %20).
    const std::string name = "it's \"my\"; rm -rf kxHelpUDF-4950.rtf";
    Touch(name);
    // The link's own name matches 4951, and the URL opened uses the link's name rather than its
    // target's.
    fs::create_symlink(help + name, help + "link kxHelpUDF-4951.txt");
    Start();
    FakeHostUi ui;
    ShowFtnHelp(4950);
    ShowFtnHelp(4951);
    // The list sorts "it's ..." before "link ...", so entry 0 is the quoted name, and its URL must
    // equal the one that ShowFtnHelp(4950) opened.
    OpenUDFHelpFile(UDFHelpFiles.at(0));
    const auto calls = ui.CallsOf("OpenDocument");
    ASSERT_EQ(calls.size(), 3u);
    const std::string url = FileUrlFromPath(help) + "it%27s%20%22my%22%3B%20rm%20-rf%20kxHelpUDF-4950.rtf";
    EXPECT_EQ(calls[0].Text, url);
    EXPECT_EQ(calls[1].Text, FileUrlFromPath(help) + "link%20kxHelpUDF-4951.txt");
    EXPECT_EQ(calls[2].Text, url);
}

TEST_F(FtnHelpTest, UDFListIsSortedWithoutRegardToCase)
{
    Touch("b-kxHelpUDF-4902.rtf");
    Touch("A-KXHELPUDF-4901.txt");
    Touch("a-kxhelpudf-4901.txt");
    Touch("readme.txt");
    Touch(".hidden-kxHelpUDF-4903.rtf");
    // A name that contains the marker, in any case, is listed even without a number or a known
    // extension; readme.txt and the hidden file are not.
    Touch("c kxHelpUDF-anything");
    Start();
    // The two names that differ only in case are both kept.
    EXPECT_EQ(UDFHelpFiles, (std::vector<std::string>{"A-KXHELPUDF-4901.txt", "a-kxhelpudf-4901.txt",
                                                      "b-kxHelpUDF-4902.rtf", "c kxHelpUDF-anything"}));
}

TEST_F(FtnHelpTest, MissingOrEmptyFoldersAndFilesAreSilent)
{
    // An empty Help folder and no kxh.cfg give empty lists, and ShowFtnHelp makes no UI call.
    Start();
    EXPECT_TRUE(UDFHelpFiles.empty());
    EXPECT_TRUE(HelpMap.empty());
    EXPECT_EQ(Shown(4901), "");

    // Even with the Help folder itself gone, a new Start yields no list and raises no error.
    fs::remove_all(help);
    Start();
    EXPECT_TRUE(UDFHelpFiles.empty());
    EXPECT_EQ(Shown(4901), "");
}

TEST_F(FtnHelpTest, HelpMapTakesTheFirstLineAndRefusesAValueThatIsNoInteger)
{
    // A duplicate key keeps the first value (11), the blank before "=" becomes part of the key,
    // and blanks around a value are accepted ("0003= 14 " gives 14).
    Config("\xEF\xBB\xBF" "0001=11\n0001=12\n4901=abc\n0002 = 13\n0003= 14 \nno separator\n");
    Start();
    EXPECT_EQ(HelpMap.size(), 6u);
    EXPECT_EQ(Shown(1), "context 11");
    EXPECT_EQ(Shown(2), "");  // the name is "0002 "
    EXPECT_EQ(Shown(3), "context 14");
    FakeHostUi ui;
    // The bad value is not refused by Start but only when 4901 is shown; the error quotes the
    // whole line.
    try {
        ShowFtnHelp(4901);
        ADD_FAILURE() << "no error";
    } catch (const FtnHelpConfigError& err) {
        EXPECT_NE(std::string(err.what()).find("\"4901=abc\""), std::string::npos) << err.what();
    }
    // A refused line makes no UI call.
    EXPECT_TRUE(ui.Calls().empty());

    // A value of more digits than any integer has is refused as it stands; a NUL byte must not end the
    // message before it names the file and the line.
    const struct {
        std::string Line;
        std::string Named;
    } bad[] = {
        {"0004=99999999999999999999", "line \"0004=99999999999999999999\""},
        {std::string("0004=1\0x", 8), "kxh.cfg, line \"0004=1\xEF\xBF\xBDx\""},
    };
    for (const auto& c : bad) {
        Config(c.Line + "\n");
        // Each bad line rewrites kxh.cfg and restarts, so only that one line is in the map.
        Start();
        try {
            ShowFtnHelp(4);
            ADD_FAILURE() << "no error for " << c.Line;
        } catch (const FtnHelpConfigError& err) {
            EXPECT_NE(std::string(err.what()).find(c.Named), std::string::npos) << err.what();
        }
    }
}

TEST(FtnHelpNumTest, AtLeastFourDigits)
{
    // Numbers are padded to four digits, longer ones are left whole, and the minus sign goes
    // before the padding.
    EXPECT_EQ(FtnHelpNum(7), "0007");
    EXPECT_EQ(FtnHelpNum(4901), "4901");
    EXPECT_EQ(FtnHelpNum(123456), "123456");
    EXPECT_EQ(FtnHelpNum(-7), "-0007");
}

}  // namespace
}  // namespace kx
