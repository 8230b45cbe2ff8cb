#pragma once

// A picture of the program state for "nothing changed" checks around a dialog run: the analysis record, the
// fit settings and results, the data set with its names, titles, file name and saved state, the preference
// variables and the files of the configuration folder (less the function set-up memory KxSelFtn.cfg, which
// a function choice writes at once). Reals are written exactly ("%La"), so equal pictures mean equal bits.

#include <map>
#include <string>
#include <vector>

namespace kx::testing {

using ProgramStateSnapshot = std::map<std::string, std::string>;

ProgramStateSnapshot TakeProgramStateSnapshot();
// The keys whose values differ or that only one picture holds, each with both values.
std::vector<std::string> SnapshotDifferences(const ProgramStateSnapshot& Before, const ProgramStateSnapshot& After);

}  // namespace kx::testing
