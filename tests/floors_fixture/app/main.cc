#include "commands/commands.h"
#include "terminal/real_platform.h"
