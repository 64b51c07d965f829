// The bridge's Pd half for the console: the stand-in's lines on Pd's
// console, "CLASS: text"; errors through pd_error with the Pd box, so that
// Pd's "Find last error" finds the box.
#include "bridge.hpp"

#include <m_pd.h>

namespace vok_pd {

void pd_console(void *pd_box, bool is_error, const char *tag, const std::string &text) {
    std::string line = tag && *tag ? std::string(tag) + ": " + text : text;
    if (is_error)
        pd_error(pd_box, "%s", line.c_str());
    else
        post("%s", line.c_str());
}

} // namespace vok_pd
