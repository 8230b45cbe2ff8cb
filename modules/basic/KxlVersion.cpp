// KxlVersion.cpp - the version strings of the Basic function library, in its ".kxverinfo" section, where
// the program reads them for its support text (KX_PROJECT_VERSION comes from the build).
#include "shell/KxVersionBlock.h"

namespace kxbasic {

namespace {

constexpr kx::TVersionStrings VersionStrings = {
    .FileDescription = "Basic function library",
    .InternalName = "Mdul001",
    .Comments = "Function library of Kurvex: the built-in model functions",
    .CompanyName = "The Kurvex developers",
    .FileVersion = KX_PROJECT_VERSION,
    .LegalCopyright = "Copyright (C) The Kurvex developers",
    .LegalTrademarks = "",
    .OriginalFilename = "Mdul001.kxl",
    .ProductName = "Kurvex",
    .ProductVersion = KX_PROJECT_VERSION,
};

KX_VERSION_BLOCK(VersionBlock, VersionStrings);

}  // namespace

}  // namespace kxbasic
