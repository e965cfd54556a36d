#pragma once
// The command-line options that make sense in a page, read from its address's query string:
// ?level=N&autoplay=1&levels=N&seed=N&ads=offline|fill|nofill&platform=android. A value that
// does not fit is reported (one line per option, as the command line would say it) and the
// option keeps its default, so the page still plays.

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace corral::web {

/// `query` with or without its leading '?'. Problems are appended to `problems`.
Options optionsFromQuery(std::string_view query, std::vector<std::string>& problems);

}  // namespace corral::web
