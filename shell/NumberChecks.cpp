#include "shell/NumberChecks.h"
