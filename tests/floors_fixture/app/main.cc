#include "commands/commands.h"
#include "platform/real_platform.h"
