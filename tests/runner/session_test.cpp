// The runner in this process, on scripts too large to keep as transcripts.
#include "script_session.hpp"

#include "host_embed.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Making and freeing boxes costs the same whatever the number of boxes. A
// list of names searched and shifted at each free made this quadratic:
// minutes here, well past the test's time-out, against seconds.
TEST(Session, ManyBoxesAreMadeAndFreedInTurn) {
    host::set_search_path({VOK_EXTERNALS_DIR});
    const long n = 200000;
    std::string made, freed;
    for (long i = 0; i < n; ++i) {
        std::string name = "b" + std::to_string(i);
        made += "new " + name + " fixture.echo\n";
        freed += "free " + name + "\n";
    }
    // Freed by their lines in the order they were made, then as many made
    // again and left for the end of the script to free.
    support::ScriptRun r = support::run_script(made + freed + made);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
}

} // namespace
