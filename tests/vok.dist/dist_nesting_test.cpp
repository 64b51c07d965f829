// vok.dist inside a patch whose cords lead back into it: an input that
// arrives while the object is still sending must leave the values and the
// key on their way to other cords as they are; the memory of nested outputs
// stays bounded per level; and the matching path itself takes no memory once
// the store and the input are in place.
#include "dist_fixture.hpp"

#include <functional>

namespace {

using dist_test::DistBox;

// A box at the far end of a cord: it notes what reaches it and may act on it
// while the sender waits (delivery is depth-first).
struct t_tap {
    t_object ob;
    long id;
};

struct Arrival {
    long tap;
    std::vector<double> numbers; // the numbers of the message
    t_symbol *sel;
};

std::vector<Arrival> arrivals;
std::function<void(long tap)> on_arrival;

void tap_arrived(t_tap *x, t_symbol *s, long argc, const t_atom *argv) {
    Arrival a{x->id, {}, s};
    for (long i = 0; i < argc; ++i) {
        a.numbers.push_back(atom_getfloat(argv + i));
    }
    arrivals.push_back(a);
    if (on_arrival) {
        on_arrival(x->id);
    }
}

void tap_list(t_tap *x, t_symbol *s, long argc, t_atom *argv) {
    tap_arrived(x, s, argc, argv);
}

void tap_int(t_tap *x, t_atom_long v) {
    t_atom a = dist_test::long_atom(v);
    tap_arrived(x, gensym("int"), 1, &a);
}

void tap_float(t_tap *x, double v) {
    t_atom a;
    atom_setfloat(&a, v);
    tap_arrived(x, gensym("float"), 1, &a);
}

// A procedure as a method, as the host stores it.
#define TAP_METHOD(fn) ((method)(void (*)(void))(fn))

t_class *tap_class() {
    static t_class *c = nullptr;
    if (!c) {
        c = class_new("dist.test.tap", nullptr, nullptr, (long)sizeof(t_tap), nullptr, 0, 0);
        class_addmethod(c, TAP_METHOD(tap_list), "list", A_GIMME, 0);
        class_addmethod(c, TAP_METHOD(tap_list), "anything", A_GIMME, 0);
        class_addmethod(c, TAP_METHOD(tap_int), "int", A_LONG, 0);
        class_addmethod(c, TAP_METHOD(tap_float), "float", A_FLOAT, 0);
        class_register(gensym("nobox"), c);
    }
    return c;
}

class DistNesting : public DistBox {
  protected:
    std::vector<t_object *> taps;

    t_object *tap(long id) {
        t_tap *t = (t_tap *)object_alloc(tap_class());
        t->id = id;
        taps.push_back(&t->ob);
        return &t->ob;
    }
    void TearDown() override {
        on_arrival = nullptr;
        arrivals.clear();
        for (t_object *t : taps) {
            object_free(t);
        }
        DistBox::TearDown();
    }
    void input(const std::string &text) {
        std::vector<t_atom> av = dist_test::parse(text);
        object_deliver(box, 0, gensym("list"), (long)av.size(), av.data());
    }
};

// The middle outlet feeds a box that, the first time, sends another input
// back to the left inlet, and then a recorder; the left outlet feeds the
// recorder too. The nested input is answered first; then the recorder must
// still get this input's values and this input's key.
TEST_F(DistNesting, AnInputWhileSendingLeavesTheOuterOutputsAlone) {
    ASSERT_NE(make("@quiet 1"), nullptr);
    store("a 1 2 3; b 3 2 1");
    t_object *feedback = tap(0), *recorder = tap(1);
    ASSERT_EQ(host_connect(box, 1, feedback, 0), MAX_ERR_NONE);
    ASSERT_EQ(host_connect(box, 1, recorder, 0), MAX_ERR_NONE);
    ASSERT_EQ(host_connect(box, 0, recorder, 0), MAX_ERR_NONE);
    const double r8 = (double)(float)(2.0 * std::sqrt(2.0));
    for (const char *mode : {"euclidian", "cosine", "kullback-liebler"}) {
        SCOPED_TRACE(mode);
        send(0, std::string("mode ") + mode);
        bool fired = false;
        on_arrival = [&](long id) {
            if (id == 0 && !fired) {
                fired = true;
                input("3 2 1");
            }
        };
        arrivals.clear();
        input("1 2 3");
        on_arrival = nullptr;
        std::vector<std::string> got;
        for (const Arrival &a : arrivals) {
            if (a.tap == 1) {
                got.push_back(a.sel->s_name + std::string(a.numbers.empty() ? "" : " n"));
            }
        }
        // nested values, nested key, then this input's values and key
        ASSERT_EQ(got, (std::vector<std::string>{"list n", "b", "list n", "a"}));
        std::vector<std::vector<double>> values;
        for (const Arrival &a : arrivals) {
            if (a.tap == 1 && a.sel == gensym("list")) {
                values.push_back(a.numbers);
            }
        }
        if (std::string(mode) == "euclidian") {
            EXPECT_EQ(values[0], (std::vector<double>{r8, 0.0}));
            EXPECT_EQ(values[1], (std::vector<double>{0.0, r8}));
        } else {
            EXPECT_EQ(values[0], (std::vector<double>{values[1][1], values[1][0]}));
        }
    }
    EXPECT_EQ(console(), "");
}

// A loop 20 deep on a store larger than one message: each level holds no
// more than the atoms of one message on top of the level above.
TEST_F(DistNesting, NestedOutputsHoldAtMostOneMessagePerLevel) {
    ASSERT_NE(make("@quiet 1 @append 1"), nullptr);
    t_atom record[2] = {dist_test::long_atom(0), dist_test::long_atom(0)};
    for (long k = 0; k < 40000; ++k) {
        atom_setlong(&record[0], k);
        atom_setlong(&record[1], k);
        object_deliver(box, 1, gensym("list"), 2, record);
    }
    rec.clear();
    t_object *feedback = tap(0);
    ASSERT_EQ(host_connect(box, 1, feedback, 0), MAX_ERR_NONE);
    input("7"); // the object's own atoms are in place
    const int depth = 20;
    int level = 0;
    long deepest = 0;
    t_host_memory_stats before;
    host_memory_stats(&before);
    on_arrival = [&](long) {
        if (++level < depth) {
            input("7");
        } else {
            t_host_memory_stats now;
            host_memory_stats(&now);
            deepest = now.live_bytes - before.live_bytes;
        }
    };
    input("7");
    on_arrival = nullptr;
    EXPECT_EQ(level, depth);
    const long per_level = 32767 * (long)sizeof(t_atom);
    EXPECT_GT(deepest, 0);
    EXPECT_LE(deepest, (depth - 1) * (per_level + 1024));
    t_host_memory_stats after;
    host_memory_stats(&after);
    EXPECT_EQ(after.live_bytes, before.live_bytes) << "nested atoms given back";
}

// Once the store and an input of the same length are in place, and the
// first input of a mode has built what it keeps (the atoms, the
// logarithms), matching takes no memory at all, with cords or without.
TEST_F(DistNesting, MatchingTakesNoMemoryOnceInPlace) {
    for (int mode = 0; mode < 5; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        ASSERT_NE(make("@quiet 1 @mode " + std::to_string(mode) + " @order 3"), nullptr);
        for (int k = 0; k < 300; ++k) {
            store("k" + std::to_string(k) + " " + std::to_string(k % 7 + 1) + " 2 3 4 5 6 7 8 " +
                  std::to_string(k % 5 + 1));
        }
        host_connect(box, 1, tap(1), 0);
        input("1 2 3 4 5 6 7 8 9");
        t_host_memory_stats before, after;
        host_memory_stats(&before);
        for (int i = 0; i < 5; ++i) {
            input("9 8 7 6 5 4 3 2 1");
        }
        host_memory_stats(&after);
        EXPECT_EQ(after.total_allocations, before.total_allocations);
        EXPECT_EQ(rec.sent.size(), 12u);
    }
}

} // namespace
