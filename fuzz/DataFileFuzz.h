#pragma once

// What the targets of the data-file readers share: the analysis state with small tables (so that short
// inputs reach the capacity of points and columns), a known data set put in place before every input, a
// snapshot of everything a read may change, and the round trip through the native writer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "fuzz/FuzzSupport.h"

namespace kx::fuzz {

// The tables' capacity while fuzzing.
inline constexpr int32_t FuzzMaxPts = 40;
inline constexpr int32_t FuzzMaxNC = 10;

// Starts the analysis state once with the small tables and installs the FuzzHostUi; the user's folder is
// the scratch folder.
FuzzHostUi& StartDataFileFuzzing();

// The data set every input starts from: NC columns (3..FuzzMaxNC), Points points of distinct values,
// every name and title set, every other storage cell zero, DataFileName "before.dta", DataSaved True.
void PutKnownDataSet(int32_t NC, int32_t Points);

// The start of every input: the FuzzHostUi with its counts reset and Answer for its questions, and the
// known data set of PutKnownDataSet.
FuzzHostUi& BeginDataFileInput(int32_t Answer, int32_t NC, int32_t Points);

// Everything a read may change: the shape, the texts, the whole storage and the file name and state.
struct DataSetSnapshot {
    int32_t NC = 0;
    int32_t NPts = 0;
    std::string Title;
    std::string SubTitle;
    std::vector<std::string> Names;   // 1..FuzzMaxNC
    std::vector<Extended> Values;     // every storage cell, point by point
    std::string FileName;
    bool Saved = false;

    static DataSetSnapshot Take();
    // The data set alone: shape, texts and storage.
    bool SameData(const DataSetSnapshot& other) const;
    // One value of the storage, point 1..FuzzMaxPts and column 1..FuzzMaxNC as the data set's columns
    // would be numbered with NC columns (X1..X(NC-2), Y, SigmaY).
    Extended Value(int32_t Pt, int32_t Col) const;
};

// Aborts with the reader's name and the reason: a finding of the fuzzer.
[[noreturn]] void Fail(const char* Reader, const std::string& Why);

// The shape a read may leave: NC within 3..MaxNC and NPts within 0..MaxPts.
void CheckShape(const char* Reader);

// Writes the current data set with WriteNativeDataFile, reads it back with ReadNativeDataFile and
// requires the same data: shape, title, subtitle and names (as one line each), and every value as it
// reads back from its Float2Str text. Nothing when the data set has no points.
void CheckNativeRoundTrip(const char* Reader);

// One input of a target of File Open: puts the known data set in place (points or none by bit 1 of
// Options), sets NewSigmaYIsOne from bit 0 and the answer to the too-many-columns question from bit 4
// (Yes when clear), writes Bytes to the scratch file FileName (its extension chooses the reader) and runs
// OpenDataFile on it. Then a failure without a message must have changed nothing, a failure that changed
// the data set must have cleared DataFileName and said why, the shape must be within the tables and the
// data read must survive the native round trip.
void CheckOpenDataFile(const char* Reader, const std::string& FileName, uint8_t Options, const uint8_t* Bytes,
                       size_t Size);

}  // namespace kx::fuzz
