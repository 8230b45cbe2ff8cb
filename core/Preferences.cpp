#include "core/Preferences.h"

namespace kx {

int32_t AutoAdjRowCount = 10000;
bool CopyDataAsDisplayed = true;

bool IncludeRSDInFitWindow = true;
bool DisplayAllDataInFitGraphs = false;

}  // namespace kx
