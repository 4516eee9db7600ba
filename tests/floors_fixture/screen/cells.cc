#include "platform/platform.h"
#include "context/context.h"
