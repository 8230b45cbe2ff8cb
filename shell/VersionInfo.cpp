#include "shell/VersionInfo.h"
