#include "context/context.h"
#include "maintenance/maintenance.h"
