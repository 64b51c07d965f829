// The runner in this process, on scripts too large to keep as transcripts.
#include "script_session.hpp"

#include "host_embed.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Making and freeing boxes costs the same whatever the number of boxes: a
// quadratic walk (a list of names searched at each free) takes minutes here
// and meets the test's time-out.
TEST(Session, ManyBoxesAreMadeAndFreedInTurn) {
    host::set_search_path({VOK_EXTERNALS_DIR});
    const long n = 200000;
    std::string made, freed;
    for (long i = 0; i < n; ++i) {
        std::string name = "b" + std::to_string(i);
        made += "new " + name + " fixture.echo\n";
        // Every other box freed by its line, the rest when the script ends.
        if (i % 2 == 0)
            freed += "free " + name + "\n";
    }
    support::ScriptRun r = support::run_script(made + freed + "new last fixture.echo\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "");
}

} // namespace
