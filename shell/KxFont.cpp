#include "shell/KxFont.h"
