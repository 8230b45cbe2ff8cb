#pragma once

// A function library that lives in the fuzz target itself, taken into the module list through a loader
// that opens nothing: the readers that ask a module (whether a function is linear) get an answer without
// a library being loaded. Functions 1 to 30 are named "F<n>"; the even ones are linear, so 24 is linear
// and 21 is not, as in the program's Basic library.

namespace kx::fuzz {

// Adds the stand-in library to FtnModules (once; the list's rebuild installed by StartupModuleHost runs).
void LoadFakeFtnModule();

}  // namespace kx::fuzz
