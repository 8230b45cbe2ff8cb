#include "shell/QtHostUi.h"
