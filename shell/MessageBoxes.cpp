#include "shell/MessageBoxes.h"
