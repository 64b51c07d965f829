// The vok.dist class through the host: what a new box holds, its box
// arguments, the mode and order setters, and the help texts.
#include "dist_fixture.hpp"

#include <cstring>

namespace {

using dist_test::DistBox;

class DistClass : public DistBox {
  protected:
    bool order_enabled() { return object_attr_getdisabled(box, gensym("order")) == 0; }
};

TEST_F(DistClass, ANewBoxWithoutArguments) {
    ASSERT_NE(make(), nullptr);
    const t_vok_dist *x = dist();
    EXPECT_EQ(x->mode, 0);
    EXPECT_EQ(x->order, 2);
    EXPECT_EQ(x->order_inv, 0.5);
    EXPECT_EQ(x->append, 0);
    EXPECT_EQ(x->quiet, 0);
    EXPECT_EQ(x->input_count, 0);
    EXPECT_EQ(x->input_values, nullptr);
    EXPECT_EQ(x->store->size(), 0);
    EXPECT_FALSE(order_enabled());
    EXPECT_EQ(inlet_count(box), 2);
    EXPECT_EQ(outlet_count(box), 3);
    // Outlets left to right: key, values, key list.
    EXPECT_EQ(outlet_nth(box, 0), x->out_key);
    EXPECT_EQ(outlet_nth(box, 1), x->out_dist);
    EXPECT_EQ(outlet_nth(box, 2), x->out_dump);
    EXPECT_EQ(console(), "");
}

struct SettingCase {
    const char *text; // box arguments, or messages to the left inlet
    t_int32 mode, order;
    bool order_enabled;
    const char *console;
};

void expect_setting(const SettingCase &c, const t_vok_dist *x, bool order_enabled,
                    const std::string &console) {
    EXPECT_EQ(x->mode, c.mode);
    EXPECT_EQ(x->order, c.order);
    EXPECT_EQ(x->order_inv, 1.0 / c.order);
    EXPECT_EQ(order_enabled, c.order_enabled);
    EXPECT_EQ(console, c.console);
}

TEST_F(DistClass, BoxArguments) {
    const SettingCase cases[] = {
        {"@mode 1 @order 3", 1, 3, true, ""},
        {"@mode minkowsky", 1, 2, true, ""},
        {"@order 5", 0, 5, false, ""},
        {"@mode cosine @order 0", 2, 1, false, ""},
        {"words before @mode 3", 3, 2, false, ""},
        {"@mode Cosine", 0, 2, false, "error: Cosine unknown distance mode\n"},
        {"@mode 12", 4, 2, false, ""},
        {"@mode", 0, 2, false, ""},
    };
    for (const SettingCase &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<t_atom> av = parse(c.text);
        object_free(box);
        clear();
        box = host::new_box("vok.dist", (long)av.size(), av.data());
        ASSERT_NE(box, nullptr);
        expect_setting(c, dist(), order_enabled(), console());
    }
}

TEST_F(DistClass, ModeAndOrderMessages) {
    const SettingCase cases[] = {
        {"mode 7", 4, 2, false, ""},
        {"mode -1", 0, 2, false, ""},
        {"mode 2.9", 2, 2, false, ""},
        {"mode 1", 1, 2, true, ""},
        {"mode 1; mode foo", 1, 2, true, "error: foo unknown distance mode\n"},
        {"mode 3; mode", 3, 2, false, ""},
        {"mode kullback-liebler", 4, 2, false, ""},
        {"mode covariance; mode euclidian", 0, 2, false, ""},
        {"order 0", 0, 1, false, ""},
        {"order -4", 0, 1, false, ""},
        {"order 2.5", 0, 2, false, ""},
        {"order 7; order", 0, 7, false, ""},
        {"order 1e10", 0, INT32_MAX, false, ""},
    };
    for (const SettingCase &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(make(), nullptr);
        send_all(0, c.text);
        expect_setting(c, dist(), order_enabled(), console());
        EXPECT_TRUE(log.sent.empty());
    }
}

// The help texts, each copied whole with its terminating zero and no byte
// beyond it; an outlet the object does not have leaves the buffer untouched.
TEST_F(DistClass, HelpTexts) {
    const struct {
        long m, a;
        const char *text; // null: nothing written
    } cases[] = {
        {ASSIST_INLET, 0, "(list) Input List"},
        {ASSIST_INLET, 1, "(anything) {Key, Values to Be Compared}"},
        {ASSIST_INLET, 5, "(anything) {Key, Values to Be Compared}"},
        {ASSIST_OUTLET, 0, "(int/symbol) Key of the Closest List"},
        {ASSIST_OUTLET, 1, "(list) Normalized Distance"},
        {ASSIST_OUTLET, 2, "dumpout"},
        {ASSIST_OUTLET, 3, nullptr},
        {ASSIST_OUTLET, -1, nullptr},
    };
    ASSERT_NE(make(), nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + " " + std::to_string(c.a));
        char buf[ASSIST_MAX_STRING_LEN];
        std::memset(buf, 0x5a, sizeof buf);
        object_method(box, gensym("assist"), nullptr, (void *)(intptr_t)c.m, (void *)(intptr_t)c.a,
                      buf);
        size_t written = 0;
        if (c.text) {
            EXPECT_STREQ(buf, c.text);
            written = std::strlen(c.text) + 1;
        }
        for (size_t i = written; i < sizeof buf; ++i) {
            ASSERT_EQ(buf[i], 0x5a) << "byte " << i;
        }
    }
}

} // namespace
