#include "app/folder_claim.h"
#include "tests/e2e/tmux_session.h"
