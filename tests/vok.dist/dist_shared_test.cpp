// Stores shared by "name" through the host: what is stored, removed,
// cleared or read through one box of a name is in the store of all, each box
// keeps its own attributes and outputs, a store lives while a box holds it
// (whichever goes first), and a change that arrives while a box sends what
// its pass found changes nothing of what follows.
#include "dist_fixture.hpp"

#include <memory>

namespace {

using dist_test::DistBox;

class DistShared : public DistBox {
  protected:
    // A second box beside the fixture's, with a log of its own.
    struct Other {
        t_object *box = nullptr;
        support::OutletLog log;
        ~Other() { object_free(box); }
    };
    std::unique_ptr<Other> other(const std::string &args) {
        auto o = std::make_unique<Other>();
        std::vector<t_atom> av = parse(args);
        o->box = host::new_box("vok.dist", (long)av.size(), av.data());
        if (o->box) {
            o->log.listen(o->box);
        }
        return o;
    }
    void to(t_object *b, long inlet, const std::string &text) {
        const std::vector<t_atom> av = parse(text);
        host_object_deliver_atoms(b, inlet, (long)av.size(), av.data());
    }
    static std::string lines(const std::vector<support::OutletLog::Sent> &sent) {
        std::string out;
        for (const auto &s : sent) {
            out += sent_text(s) + "\n";
        }
        return out;
    }
};

TEST_F(DistShared, BoxesOfOneNameShareOneStore) {
    ASSERT_NE(make("@name s"), nullptr);
    auto b = other("@name s @mode cosine @quiet 1");
    ASSERT_NE(b->box, nullptr);
    store("x 1 0; y 0 1");
    EXPECT_EQ(key_lists(), "[2] keys 'x'\n[2] keys 'x' 'y'\n"); // from the box stored through
    EXPECT_EQ(lines(b->log.sent), "");

    // Each box measures by its own mode, and sends its own outputs.
    to(b->box, 0, "1 0.1");
    EXPECT_EQ(lines(b->log.sent), "[1] list 0.9950371902099893 0.09950371902099893\n[0] x\n");
    clear();
    send(0, "1 0.1");
    EXPECT_EQ(key_lists(), "[1] list 0.1 1.3453624047073711\n[0] x\n");

    // Stored, removed and cleared through the other: in this one's store.
    to(b->box, 1, "z 5 5");
    EXPECT_EQ(keys(), "[2] keys 'x' 'y' 'z'");
    to(b->box, 0, "remove x");
    EXPECT_EQ(keys(), "[2] keys 'y' 'z'");
    to(b->box, 0, "clear");
    EXPECT_EQ(keys(), "-");
}

TEST_F(DistShared, ANewNameLeavesTheOldStoreAndJoinsTheNew) {
    ASSERT_NE(make("@name s @quiet 1"), nullptr);
    auto b = other("@name s @quiet 1");
    store("x 1");
    send(0, "name t");
    EXPECT_EQ(keys(), "-"); // a new name: a new store
    store("t 2");
    to(b->box, 0, "size");
    EXPECT_EQ(lines(b->log.sent), "[2] size 1\n"); // s kept its one record
    b->log.sent.clear();

    to(b->box, 0, "name t");
    to(b->box, 0, "getkeys");
    EXPECT_EQ(lines(b->log.sent), "[2] keys 't'\n");
    send(0, "name \"\"");
    EXPECT_EQ(keys(), "-"); // a store of its own, empty
    EXPECT_EQ(dist()->name, gensym(""));

    send(0, "name 5");
    EXPECT_EQ(console(), "error: name takes a symbol: the name of a shared store\n");
    EXPECT_EQ(dist()->name, gensym(""));
}

// Whichever box goes first, the store stays with the other, and the last
// to go gives every block back.
TEST_F(DistShared, TheStoreLivesWhileABoxHoldsIt) {
    const long base = support::live_blocks();
    for (bool first_goes_first : {true, false}) {
        SCOPED_TRACE(first_goes_first ? "the first box freed first" : "the second freed first");
        ASSERT_NE(make("@name s @quiet 1"), nullptr);
        auto b = other("@name s @quiet 1");
        store("x 1 2; y 3 4");
        auto c = other("@name s @quiet 1"); // joins a store that holds records
        if (first_goes_first) {
            object_free(box);
            box = nullptr;
        } else {
            object_free(b->box);
            b->box = nullptr;
        }
        t_object *left = first_goes_first ? b->box : box;
        to(left, 0, "size");
        to(c->box, 0, "3 4");
        EXPECT_EQ(lines(c->log.sent), "[1] list 2.8284271247461903 0.\n[0] y\n");
        object_free(left);
        if (left == box) {
            box = nullptr;
        } else {
            b->box = nullptr;
        }
        c.reset();
        b.reset();
        EXPECT_EQ(support::live_blocks(), base);
    }
}

// A change through any box of the name while one box sends what its pass
// found: what that box still has to send is as the pass found it; the
// store has the change at once, and so does every input after it.
TEST_F(DistShared, AChangeWhileABoxSendsChangesNothingOfWhatFollows) {
    const struct {
        const char *what, *settings, *change, *keys_after;
    } cases[] = {
        {"clear", "", "clear", "-"},
        {"remove", "k 2", "remove a", "[2] keys 'b' 'c'"},
        {"a new record", "k 2; vote 1", "a 0 0", "[2] keys 'a' 'b' 'c' 'a'"},
        {"a read of a missing file", "", "read nowhere.json", "[2] keys 'a' 'b' 'c'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(make("@name s @quiet 1 @append 1"), nullptr);
        auto b = other("@name s @quiet 1 @append 1");
        store("a 1 1; b 2 2; c 9 9");
        send_all(0, c.settings);
        clear();
        std::string nested;
        log.on_arrival = [&](long outlet) {
            if (outlet == 1) {
                to(b->box, c.change[0] == 'a' ? 1 : 0, c.change);
                to(b->box, 0, "1 1"); // an input after the change sees it
                nested = lines(b->log.sent);
            }
        };
        send(0, "1 1");
        log.on_arrival = nullptr;
        const std::string want = std::string(c.settings).empty()
                                     ? "[1] list 0. 1.4142135623730951 11.313708498984761\n[0] a\n"
                                 : std::string(c.settings) == "k 2"
                                     ? "[1] list 0. 1.4142135623730951\n[0] a 'b'\n"
                                     : "[1] list 0. 1.4142135623730951\n[0] a\n";
        EXPECT_EQ(key_lists(), want);
        EXPECT_EQ(keys(), c.keys_after);
        if (c.keys_after == std::string("-")) {
            EXPECT_EQ(nested, "");
        } else {
            EXPECT_NE(nested, "");
        }
        clear();
    }
}

TEST_F(DistShared, JoiningKeepsTheStoreWhenMemoryRunsOut) {
    each_allocation([&](long nth) {
        SCOPED_TRACE("allocation " + std::to_string(nth) + " failing");
        ASSERT_NE(make("@quiet 1"), nullptr);
        store("x 1");
        const bool failed = fail_at(nth, [&] { send(0, "name fresh"); });
        if (failed && dist()->name != gensym("fresh")) {
            EXPECT_EQ(console(),
                      "error: memory allocation issue... How the hell did this happen?\n");
            EXPECT_EQ(dist()->name, gensym(""));
            EXPECT_EQ(keys(), "[2] keys 'x'");
        } else {
            EXPECT_EQ(dist()->name, gensym("fresh"));
            EXPECT_EQ(keys(), "-");
        }
    });
}

} // namespace
