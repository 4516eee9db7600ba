#include "reports/reports.h"
#include "platform/terminal.h"
