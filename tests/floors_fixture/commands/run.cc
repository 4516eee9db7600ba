#include "platform/folder_claim.h"
#include "tests/e2e/tmux_session.h"
#include "app/main.h"
#include "terminal/terminal.h"
