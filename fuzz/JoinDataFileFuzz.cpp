// File Join: JoinDataFileDialog with the open dialog choosing a scratch native file, over a known data
// set. The first byte holds the data set's shape: NC = 3 + b % 3 columns and b / 3 % 8 * 5 points (up to
// 35 of the 40 the tables hold, so that a join reaches their capacity). The rest is the file.
//
// Beyond "no crash": a join never changes the column count, the title, the names or the points that were
// there; it keeps the file name and the saved state unless it failed after appending points, which leaves
// the data set without a name and unsaved; it appends at most up to the capacity; a join that fails without
// a message appends nothing; what the data set holds afterwards reads back the same from a native file.

#include "core/AnalysisState.h"
#include "core/DataFileCommands.h"
#include "core/DataStore.h"
#include "core/NativeDataFile.h"
#include "fuzz/DataFileFuzz.h"

namespace {

constexpr const char* Reader = "join";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kx::fuzz;
    if (size < 1) return 0;
    const int32_t nc = 3 + data[0] % 3;
    FuzzHostUi& ui = BeginDataFileInput(kx::mrYes, nc, data[0] / 3 % 8 * 5);
    ui.SetDialogFile(WriteScratchFile("join.dta", data + 1, size - 1));
    const DataSetSnapshot before = DataSetSnapshot::Take();
    {
        FileHandleCheck handles;
        bool ok = false;
        try {
            ok = kx::JoinDataFileDialog();
        } catch (const kx::IntegerConversionError&) {
            // A first line that is not an integer: the application's error handler shows the message.
        }
        const DataSetSnapshot after = DataSetSnapshot::Take();
        if (after.NC != before.NC || after.Title != before.Title || after.SubTitle != before.SubTitle
            || after.Names != before.Names)
            Fail(Reader, "the join changed the column count or a text");
        if (after.NPts < before.NPts) Fail(Reader, "the join lost points");
        // A join that failed after appending points leaves a data set that no file holds: no name, unsaved.
        // Any other join keeps the name and the saved state.
        if (!ok && after.NPts != before.NPts) {
            if (!after.FileName.empty() || after.Saved)
                Fail(Reader, "a join that failed part-way left the file name or the saved state");
        } else if (after.FileName != before.FileName || after.Saved != before.Saved) {
            Fail(Reader, "the join changed the file name or the saved state");
        }
        for (int32_t pt = 1; pt <= before.NPts; ++pt)
            for (int32_t c = 1; c <= nc; ++c)
                if (after.Value(pt, c) != before.Value(pt, c)) Fail(Reader, "the join changed a point it found");
        if (!ok && ui.Errors() == 0 && after.NPts != before.NPts)
            Fail(Reader, "a join that failed without a message appended " + std::to_string(after.NPts - before.NPts)
                             + " points");
        CheckShape(Reader);
        CheckNativeRoundTrip(Reader);
    }
    return 0;
}
