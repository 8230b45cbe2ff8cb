#include "shell/AppGlobals.h"
