#include "core/Preferences.h"

namespace kx {

int32_t AutoAdjRowCount = 10000;
bool CopyDataAsDisplayed = true;

}  // namespace kx
