#include "maintenance/update_form.h"
#include <string>
  #  include "accounts/accounts.h"
#include "beside.h"
