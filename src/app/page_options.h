#pragma once
// The command-line options that make sense in a page, read from its address's query string:
// ?level=N&autoplay=1&levels=N&seed=N&ads=offline|fill|nofill&platform=android, and for
// runs compared with native ones frametime=S (native --frame-time) and trace=1. A value that
// does not fit is reported (one line per option, as the command line would say it) and the
// option keeps its default, so the page still plays.

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"

namespace corral {

/// Where trace=1 writes the trace (the page's in-memory file system).
inline constexpr const char* kPageTraceFile = "/corral-trace.jsonl";

/// `query` with or without its leading '?'. Problems are appended to `problems`;
/// `fixedFrameTime`, when given, says whether frametime= fixed the frame time.
Options optionsFromQuery(std::string_view query, std::vector<std::string>& problems,
                         bool* fixedFrameTime = nullptr);

}  // namespace corral
