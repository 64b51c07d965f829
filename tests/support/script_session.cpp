/*
 * Feeds script text to a runner session whose printer writes into a memory stream, then returns
 * the exit status with the collected output.
 */
#include "script_session.hpp"

#include "runner.hpp"
#include "script_reader.hpp"

#include <cstdio>
#include <cstdlib>

namespace support {

ScriptRun run_script(std::string_view text, bool json, bool echo,
                     const std::function<void(runner::Session &)> &first) {
    char *buf = nullptr;
    size_t size = 0;
    std::FILE *out = open_memstream(&buf, &size);
    if (!out)
        std::abort();
    ScriptRun r;
    {
        runner::Printer printer(json, out, echo);
        runner::Session session(printer);
        script::LineReader in(text);
        r.status = first ? session.run(&in, first) : session.run(in);
    }
    // Closing flushes the stream and settles buf and size, so it must come before the copy.
    std::fclose(out);
    r.output.assign(buf, size);
    std::free(buf);
    return r;
}

} // namespace support
