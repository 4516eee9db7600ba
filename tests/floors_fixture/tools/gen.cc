#include "data/records.h"
#include "screen/screen.h"
