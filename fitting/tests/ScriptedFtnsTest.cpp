/*
 * Tests scripted-function definitions: resetting and copying them, storing one as an INI section
 * named by its number and reading it back, refusing term counts outside the parameter arrays, and
 * evaluating a definition with TestScriptedFtnDefinition. SetUp gives each test a fresh temporary
 * folder and the path of the definitions file in it. Writes go through the fixture's `ini`
 * pointer, which starts empty and is set up by the first write or read call. Written keys reach
 * the disk only after UpdateFile. Reads through a separate empty pointer therefore check what is
 * really in the file.
 */
#include "fitting/ScriptedFtns.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/ExtMath.h"
#include "core/IniFile.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

class ScriptedFtnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Extended math is set up before any definition is made or evaluated in the test.
        InitExtMath();
        std::string tmpl = (fs::temp_directory_path() / "kx-scripted-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place in tmpl's buffer, so tmpl then holds the name of
        // the created folder; a null result fails the set-up.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = (dir / "KxScriptFtns.cfg").string();
    }
    // Removes the definitions file together with the folder.
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps the text byte for byte, so line ends stay the "\n" the tests write and
    // later search for.
    void WriteFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    std::string FileText() const
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The key names of a section, in file order.
    std::vector<std::string> KeysOf(const std::string& section) const
    {
        std::vector<std::string> keys;
        std::istringstream in(FileText());
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            // A line starting with '[' switches `inside` on only for exactly "[section]", so keys
            // of any other section are not counted; lines without '=' are skipped.
            if (!line.empty() && line[0] == '[') {
                inside = line == "[" + section + "]";
                continue;
            }
            const auto eq = line.find('=');
            if (inside && eq != std::string::npos) keys.push_back(line.substr(0, eq));
        }
        return keys;
    }

    // Every field is set away from the InitScriptedFtnDefinition defaults, so a lost field shows
    // in ExpectEqual; with nterms 2 the names are A1, A2 and the values 1.25, 2.25.
    static TKxScriptedFtnDefinition Sample(int32_t number, int32_t nterms)
    {
        TKxScriptedFtnDefinition d;
        InitScriptedFtnDefinition(d);
        d.FtnNumber = number;
        d.Expression = "P1*exp(-P2*X)";
        d.Descr = "Decay";
        d.Categories = "Exponential;Mine";
        d.NTerms = nterms;
        d.Linear = true;
        d.XValueDflt = 0.1L;
        for (int32_t i = 1; i <= nterms; ++i) {
            d.PName(i) = "A" + std::to_string(i);
            d.PValue(i) = i + 0.25L;
        }
        return d;
    }

    // Compares the whole PNames and P arrays, not only the first NTerms entries, so names and
    // values beyond NTerms must match too.
    static void ExpectEqual(const TKxScriptedFtnDefinition& a, const TKxScriptedFtnDefinition& b)
    {
        EXPECT_EQ(a.FtnNumber, b.FtnNumber);
        EXPECT_EQ(a.Expression, b.Expression);
        EXPECT_EQ(a.Descr, b.Descr);
        EXPECT_EQ(a.Categories, b.Categories);
        EXPECT_EQ(a.NTerms, b.NTerms);
        EXPECT_EQ(a.Linear, b.Linear);
        EXPECT_EQ(a.XValueDflt, b.XValueDflt);
        EXPECT_EQ(a.PNames, b.PNames);
        EXPECT_EQ(a.P, b.P);
    }

    fs::path dir;
    std::string file;
    // Kept across the calls of one test, so later calls work on the file already loaded rather
    // than rereading it from disk.
    std::unique_ptr<TqvrIniFile> ini;
};

// A default-constructed definition has NTerms 0 and empty names; InitScriptedFtnDefinition names
// every parameter P1 to P128 and zeroes the values.
TEST_F(ScriptedFtnsTest, ResetAndCopy)
{
    TKxScriptedFtnDefinition d;
    EXPECT_EQ(d.NTerms, 0);
    EXPECT_EQ(d.PName(1), "");
    InitScriptedFtnDefinition(d);
    EXPECT_EQ(d.FtnNumber, 0);
    EXPECT_EQ(d.NTerms, 1);
    EXPECT_FALSE(d.Linear);
    EXPECT_EQ(d.XValueDflt, 1.0L);
    EXPECT_EQ(d.PName(1), "P1");
    EXPECT_EQ(d.PName(128), "P128");
    EXPECT_EQ(d.PValue(126), 0);

    // The copy takes every name and value, also beyond NTerms.
    TKxScriptedFtnDefinition src = Sample(150, 2);
    // Both entries lie beyond NTerms 2, so they show that the copy takes them as well.
    src.PName(128) = "last";
    src.PValue(126) = -7;
    TKxScriptedFtnDefinition dst;
    CopyScriptedFtnDefinition(src, dst);
    ExpectEqual(dst, src);
}

TEST_F(ScriptedFtnsTest, WriteProducesTheKeysInOrderAndReadsBack)
{
    // With false the section is not erased first; the keys come in fixed order, with each name
    // followed by its value.
    WriteScriptedFtnDefinition(ini, file, Sample(105, 2), false);
    ini->UpdateFile();
    EXPECT_EQ(KeysOf("105"), (std::vector<std::string>{"Expression", "Descr", "Categories", "NTerms", "Linear",
                                                        "XValueDflt", "PName1", "P1", "PName2", "P2"}));
    // Linear is stored as 1, not as a word.
    EXPECT_NE(FileText().find("Linear=1\n"), std::string::npos);

    // A new empty pointer makes the read load the file from disk, so equality proves the file
    // content and not the cached object.
    std::unique_ptr<TqvrIniFile> fresh;
    TKxScriptedFtnDefinition back;
    InitScriptedFtnDefinition(back);
    ReadScriptedFtnDefinition(fresh, file, 105, back);
    ExpectEqual(back, Sample(105, 2));
}

TEST_F(ScriptedFtnsTest, EraseFirstRemovesKeysOfALongerDefinition)
{
    WriteScriptedFtnDefinition(ini, file, Sample(120, 4), false);
    // Without erasing, the shorter write overwrites the six fixed keys and pairs 1 and 2 but
    // leaves pairs 3 and 4, giving 6 + 4*2 = 14 keys.
    WriteScriptedFtnDefinition(ini, file, Sample(120, 2), false);
    ini->UpdateFile();
    EXPECT_EQ(KeysOf("120").size(), 6u + 8u);  // PName3, P3, PName4, P4 stay behind

    // Erasing first removes the whole section, so only 6 + 2*2 = 10 keys remain.
    WriteScriptedFtnDefinition(ini, file, Sample(120, 2), true);
    ini->UpdateFile();
    EXPECT_EQ(KeysOf("120").size(), 6u + 4u);
}

TEST_F(ScriptedFtnsTest, ReadKeepsCurrentValuesForWhatIsMissingOrMalformed)
{
    // The section lacks Descr, Categories, Linear, PName3 and P3, and has malformed XValueDflt and
    // P2 values.
    WriteFile("[130]\nExpression=P1+P2*X+P3\nNTerms=3\nXValueDflt=abc\nPName1=a\nP1=2\nPName2=b\nP2=x1\n");
    TKxScriptedFtnDefinition d;
    InitScriptedFtnDefinition(d);
    d.Descr = "kept";
    d.XValueDflt = 4.5L;
    d.PName(3) = "third";
    d.PValue(2) = 9;
    ReadScriptedFtnDefinition(ini, file, 130, d);
    EXPECT_EQ(d.FtnNumber, 130);
    EXPECT_EQ(d.Expression, "P1+P2*X+P3");
    EXPECT_EQ(d.Descr, "kept");
    EXPECT_EQ(d.NTerms, 3);
    EXPECT_EQ(d.XValueDflt, 4.5L);   // malformed: current value, and reading goes on
    EXPECT_EQ(d.PName(1), "a");
    EXPECT_EQ(d.PValue(1), 2);
    EXPECT_EQ(d.PValue(2), 9);       // malformed
    EXPECT_EQ(d.PName(3), "third");  // missing

    // A missing section changes nothing but the number.
    TKxScriptedFtnDefinition before = d;
    // Section 199 is not in the file.
    ReadScriptedFtnDefinition(ini, file, 199, d);
    before.FtnNumber = 199;
    ExpectEqual(d, before);
}

TEST_F(ScriptedFtnsTest, NTermsOutsideTheArraysIsRefused)
{
    // 500 and -1 are far outside the arrays; 127 is one past the 126 accepted terms.
    for (const char* n : {"500", "-1", "127"}) {
        SCOPED_TRACE(n);
        WriteFile(std::string("[101]\nExpression=X\nNTerms=") + n + "\n");
        // Dropping the loaded file makes the read see the text just written.
        ini.reset();
        TKxScriptedFtnDefinition d;
        InitScriptedFtnDefinition(d);
        try {
            ReadScriptedFtnDefinition(ini, file, 101, d);
            ADD_FAILURE() << "no error";
        } catch (const ScriptedFtnFileError& err) {
            const std::string m = err.what();
            EXPECT_NE(m.find(file), std::string::npos) << m;
            EXPECT_NE(m.find("[101]"), std::string::npos) << m;
            EXPECT_NE(m.find(std::string("NTerms = ") + n), std::string::npos) << m;
        }
        // The refused read leaves d as it was, including the Expression that precedes NTerms in
        // the file.
        EXPECT_EQ(d.NTerms, 1);
        EXPECT_EQ(d.Expression, "");
    }
    // 126 is the largest count that is read without an error.
    WriteFile("[101]\nNTerms=126\n");
    ini.reset();
    TKxScriptedFtnDefinition d;
    InitScriptedFtnDefinition(d);
    ReadScriptedFtnDefinition(ini, file, 101, d);
    EXPECT_EQ(d.NTerms, 126);

    // The write applies the same bound as the read and throws before it stores anything.
    d.NTerms = 127;
    EXPECT_THROW(WriteScriptedFtnDefinition(ini, file, d, true), ScriptedFtnFileError);
}

TEST_F(ScriptedFtnsTest, NonAsciiTextsReadBackEqual)
{
    TKxScriptedFtnDefinition d = Sample(111, 2);
    // UTF-8 text in every free-text field and in the parameter names must survive a write and a
    // fresh read unchanged.
    d.Descr = "Zerfall größer als µ";
    d.Categories = "Ärger;日本";
    d.PName(1) = "α";
    d.PName(2) = "β₂";
    WriteScriptedFtnDefinition(ini, file, d, true);
    ini->UpdateFile();
    std::unique_ptr<TqvrIniFile> fresh;
    TKxScriptedFtnDefinition back;
    InitScriptedFtnDefinition(back);
    ReadScriptedFtnDefinition(fresh, file, 111, back);
    ExpectEqual(back, d);
}

TEST_F(ScriptedFtnsTest, TestEvaluatesWithXAndParametersByPosition)
{
    // Starts empty; the first Test creates the evaluator in it, and the later calls reuse it.
    std::unique_ptr<TExprEvaluator> parser;
    TKxScriptedFtnDefinition d;
    InitScriptedFtnDefinition(d);
    d.Expression = "P1*X";
    d.PValue(1) = 2;
    d.XValueDflt = 3;
    EXPECT_EQ(TestScriptedFtnDefinition(parser, d), 6);
    ASSERT_TRUE(parser);
    // 127 variables: X plus P1 to P126, with P126 at index 126.
    EXPECT_EQ(parser->VariableCount(), 127);
    EXPECT_EQ(parser->IndexOfVariable("P126"), 126);

    // The same evaluator again; an integer result is a float; "Pi" is the parameter, not the constant.
    d.Expression = "1+2";
    EXPECT_EQ(TestScriptedFtnDefinition(parser, d), 3.0L);
    d.Expression = "P126 + pi*0";
    d.PValue(126) = 7;
    EXPECT_EQ(TestScriptedFtnDefinition(parser, d), 7);

    // A comparison and an unfinished expression are both refused with ExprError.
    d.Expression = "X > 1";
    EXPECT_THROW(TestScriptedFtnDefinition(parser, d), ExprError);
    d.Expression = "P1 +";
    EXPECT_THROW(TestScriptedFtnDefinition(parser, d), ExprError);
}

// A polynomial of all parameters in Horner form, P1 + X*(P2 + X*(... + X*P126)), nests 125 levels deep;
// a definitions file with 5,000 nested parentheses reads, and its Test is refused instead of overrunning
// the stack.
TEST_F(ScriptedFtnsTest, TestTakesEveryParameterInHornerFormAndRefusesDeeperNesting)
{
    std::unique_ptr<TExprEvaluator> parser;
    TKxScriptedFtnDefinition d;
    InitScriptedFtnDefinition(d);
    // With the 126 parameters, the loop writes 125 open parentheses, and with X = 1 and Pi = i the
    // value is 1 + 2 + ... + 126 = 126*127/2 = 8001.
    d.NTerms = ScriptedFtnMaxValues;
    std::string close;
    for (int32_t i = 1; i <= ScriptedFtnMaxValues; ++i) d.PValue(i) = i;
    for (int32_t i = 1; i < ScriptedFtnMaxValues; ++i) {
        d.Expression += "P" + std::to_string(i) + " + X*(";
        close += ")";
    }
    d.Expression += "P" + std::to_string(ScriptedFtnMaxValues) + close;
    d.XValueDflt = 1;
    EXPECT_EQ(TestScriptedFtnDefinition(parser, d), ScriptedFtnMaxValues * (ScriptedFtnMaxValues + 1) / 2);

    EnsureIniFile(ini, std::string(KX_SCRIPTED_DATA) + "/deep_expression.cfg");
    // The empty file name reads from the file EnsureIniFile just set up in ini.
    ReadScriptedFtnDefinition(ini, "", 101, d);
    // 5,000 opening parentheses, 5,000 closing ones and one character between them make 10,001.
    EXPECT_EQ(d.Expression.size(), 10001u);
    try {
        TestScriptedFtnDefinition(parser, d);
        ADD_FAILURE() << "the Test evaluated";
    } catch (const ExprError& e) {
        // rfind at position 0 checks that the message starts with this text.
        EXPECT_EQ(std::string(e.what()).rfind("Expression too deeply nested", 0), 0u);
    }
}

}  // namespace
}  // namespace kx
