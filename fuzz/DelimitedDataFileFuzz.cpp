// The delimited text files through File Open: OpenDataFile on a scratch file whose extension chooses the
// separator and quote (bits 2-3 of the first byte: .csv comma and double quote, .sdf space, .tsv and
// .txt tab), over a known data set. The other bits of the first byte are the choices of the native
// target (DataFileFuzz.h); the rest is the file. The same checks as there.

#include "fuzz/DataFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static const char* const names[] = {"data.csv", "data.sdf", "data.tsv", "data.txt"};
    kx::fuzz::CheckOpenDataFile("delimited data file", names[(data[0] >> 2) & 3], data[0], data + 1, size - 1);
    return 0;
}
