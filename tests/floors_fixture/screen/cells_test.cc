#include "context/context.h"
#include "testing/fake_platform.h"
#include "menus/menus.h"
