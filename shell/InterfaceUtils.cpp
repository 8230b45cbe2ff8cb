#include "shell/InterfaceUtils.h"
