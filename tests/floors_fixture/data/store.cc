#include "base/day_number.h"
#include "screen/screen.h"
