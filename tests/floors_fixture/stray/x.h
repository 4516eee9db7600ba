#include "base/day_number.h"
