#pragma once

// The header lines above the result tables, graphs and reports, row by row as a label and a value, so
// that every page and report shows the same texts.

#include <cstdint>
#include <functional>
#include <string>

namespace kx {

// Kind 0: label, 1: value; rows 1..4 (file, title, subtitle, analysis range). Anything else: empty.
std::string GetDataHeaderText(int32_t Kind, int32_t Row);
// Kind 1: label, 2: value; rows 1..10 (file .. iterations). Anything else: empty.
std::string GetFitHeaderText(int32_t Kind, int32_t Row);

// The name of a model function by number, installed by the module host (empty until then).
void SetFtnNameProvider(std::function<std::string(int32_t FtnNum)> provider);

// Word N (1-based) of Text with Delim as the only delimiter, runs of delimiters counting as one; empty
// when there is no such word.
std::string ExtractDelimitedWord(int32_t N, const std::string& Text, char Delim);

}  // namespace kx
