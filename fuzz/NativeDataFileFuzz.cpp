// The native data file (.dta) through File Open: OpenDataFile on a scratch file, over a known data set.
// The first byte holds the user's choices: bit 0 the two-column files' SigmaY (NewSigmaYIsOne), bit 1
// the data set's points before the open (none or some, which decides whether the unsaved-data question
// could come up; the data set is saved, so it never does). The rest is the file.
//
// Beyond "no crash": a read that fails without a message changes nothing; a read that fails after
// touching the data set names no file afterwards and says why; the shape stays within the tables; what
// was read is written with the native writer and reads back the same.

#include "fuzz/DataFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    kx::fuzz::CheckOpenDataFile("native data file", "data.dta", data[0], data + 1, size - 1);
    return 0;
}
