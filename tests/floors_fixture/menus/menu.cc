#include "reports/reports.h"
#include "terminal/terminal.h"
