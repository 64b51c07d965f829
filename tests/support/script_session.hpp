// Runs a vokhost script in the calling process, as vokhost would run it, and
// keeps what it printed: for tests that look inside the host while a script
// runs, the memory-fault sweep and the runner's fuzz harness. Link the
// runner's objects (vokhost_runner_core) beside this library.
#ifndef SUPPORT_SCRIPT_SESSION_HPP
#define SUPPORT_SCRIPT_SESSION_HPP

#include <functional>
#include <string>
#include <string_view>

namespace runner {
class Session;
}

namespace support {

struct ScriptRun {
    int status;         // the exit status vokhost would give
    std::string output; // stdout, one event a line
};

// first, when given, runs before the first line, as vokhost opens the
// patcher of its command line.
ScriptRun run_script(std::string_view text, bool json = false, bool echo = false,
                     const std::function<void(runner::Session &)> &first = nullptr);

} // namespace support

#endif
