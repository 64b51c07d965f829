// Hostile messages, one table per external: numbers that are not numbers,
// lists of every awkward length, symbols where numbers go, keys that name
// messages, values beyond every range. Each case gives the console line or
// the output it must produce and the state it must leave.
#include "host_probe.hpp"
#include "vok_fund.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace reliability;

namespace {

const float k_nan = std::numeric_limits<float>::quiet_NaN();
const float k_inf = std::numeric_limits<float>::infinity();

t_atom F(double v) { return float_atom(v); }
t_atom L(t_atom_long v) { return long_atom(v); }
t_atom S(const char *s) { return sym_atom(s); }

std::vector<t_atom> repeat(const std::vector<t_atom> &unit, size_t count) {
    std::vector<t_atom> out;
    for (size_t i = 0; i < count; ++i) {
        out.push_back(unit[i % unit.size()]);
    }
    return out;
}

std::vector<t_atom> concat(std::vector<t_atom> a, const std::vector<t_atom> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class BadInput : public ::testing::Test {
public:
    // Both bundles, and the library's start-up that lives for the process,
    // are loaded before any case counts host memory.
    static void SetUpTestSuite() {
        HostProbe &p = HostProbe::get();
        for (const char *c : {"vok.dist", "vok.fund"}) {
            t_object *box = p.make(c, {});
            ASSERT_NE(box, nullptr) << c << ":\n" << p.console_text();
            p.release(box);
        }
        p.clear();
    }

protected:
    HostProbe &probe = HostProbe::get();
    t_object *box = nullptr;
    long base = 0;

    void make(const char *classname, const char *args, const std::vector<std::string> &setup) {
        base = probe.live_blocks();
        box = probe.make(classname, parse_atoms(args));
        ASSERT_NE(box, nullptr) << probe.console_text();
        for (const std::string &m : setup) {
            probe.deliver(box, m.rfind("1:", 0) == 0 ? 1 : 0, m.substr(m.find(':') + 1));
        }
        probe.clear();
    }

    void TearDown() override {
        if (box) {
            probe.release(box);
            EXPECT_EQ(probe.live_blocks(), base) << "host memory left after freeing the box";
        }
        probe.clear();
    }
};

// ---------------------------------------------------------------- vok.fund

// Bounds of 20 Hz to 22050 Hz set after creation: notes 15 to 137 on grid 1.
const std::vector<std::string> k_audible = {"0:freqmin 20", "0:freqmax 22050"};
// The same, with a first estimate of 440 Hz (note 35 wins: 440 / 7 Hz) as
// the last fundamental.
const std::vector<std::string> k_after_440 = {"0:freqmin 20", "0:freqmax 22050", "0:440 1"};

struct FundListCase {
    const char *name;
    std::vector<std::string> setup;
    std::vector<t_atom> list;
    float note, score;
};

std::ostream &operator<<(std::ostream &o, const FundListCase &c) { return o << c.name; }

class FundBadList : public BadInput, public ::testing::WithParamInterface<FundListCase> {};

TEST_P(FundBadList, GivesOneListOfTwoFloats) {
    const FundListCase &c = GetParam();
    make("vok.fund", "", c.setup);
    probe.deliver(box, 0, gensym("list"), c.list);
    EXPECT_TRUE(probe.console.empty()) << probe.console_text();
    ASSERT_EQ(probe.received.size(), 1u);
    const Received &r = probe.received[0];
    EXPECT_EQ(r.selector, gensym("list"));
    ASSERT_EQ(r.atoms.size(), 2u);
    ASSERT_EQ(r.atoms[0].a_type, A_FLOAT);
    ASSERT_EQ(r.atoms[1].a_type, A_FLOAT);
    EXPECT_EQ(atom_getfloat(&r.atoms[0]), c.note);
    EXPECT_EQ(atom_getfloat(&r.atoms[1]), c.score);
}

std::vector<t_atom> pairs_440(size_t atoms) { return repeat({F(440), F(1)}, atoms); }

INSTANTIATE_TEST_SUITE_P(
    Table, FundBadList,
    ::testing::Values(
        FundListCase{"NanFrequencyCastsNoVote", k_after_440, {F(k_nan), F(1)}, 35, 0},
        FundListCase{"InfiniteFrequencyCastsNoVote", k_after_440, {F(k_inf), F(1)}, 35, 0},
        FundListCase{"MinusInfiniteFrequency", k_after_440, {F(-k_inf), F(1)}, 35, 0},
        FundListCase{"NegativeFrequency", k_after_440, {F(-440), F(5)}, 35, 0},
        FundListCase{"ZeroFrequency", k_after_440, {L(0), F(5)}, 35, 0},
        // f / 2 of the smallest float is 0: no logarithm, no vote.
        FundListCase{"DenormalFrequency", k_audible,
                     {F(std::numeric_limits<float>::denorm_min()), F(1)}, 0, 0},
        // The NaN bins of 440 Hz (notes 69 57 50 45 41 38 35) never win and
        // swallow 220 Hz's votes there; 220 Hz's own notes 33 29 26 23 are
        // left, and the lowest wins the tie.
        FundListCase{"NanAmplitudeNeverWins", k_audible, {F(440), F(k_nan), F(220), F(1)}, 23, 1},
        FundListCase{"InfiniteAmplitudeWins", k_audible, {F(440), F(k_inf)}, 35, k_inf},
        FundListCase{"MinusInfiniteAmplitudeLosesToZero", k_after_440, {F(220), F(-k_inf)}, 35,
                     0},
        FundListCase{"NoAtomsAtCreationBounds", {}, {}, 0, 0},
        FundListCase{"NoAtomsRepeatsTheLast", k_after_440, {}, 35, 0},
        FundListCase{"OneAtom", {}, {F(440)}, 0, 0},
        // 127 atoms: 63 pairs and a last frequency without its amplitude.
        FundListCase{"OddLengthOf127", k_audible, concat(pairs_440(126), {F(880)}), 35, 63},
        // A 64th pair (880 Hz, whose note 47 it would elect) is ignored.
        FundListCase{"PairsPast63Ignored", k_audible,
                     concat(pairs_440(126), {F(880), F(1000)}), 35, 63},
        FundListCase{"HundredThousandAtoms", k_audible, pairs_440(100000), 35, 63},
        // Symbol frequencies vote for note 0, which only the bounds of
        // creation admit: seven votes of 2.
        FundListCase{"SymbolFrequencyAtCreationBounds", {}, {F(440), F(1), S("foo"), F(2)}, 0,
                     14},
        FundListCase{"SymbolFrequencyWithinAudibleBounds", k_audible,
                     {F(440), F(1), S("foo"), F(2)}, 35, 1},
        FundListCase{"SymbolAmplitudeCastsNoVote", k_audible, {F(440), S("foo"), F(220), F(1)},
                     23, 1},
        FundListCase{"ZeroAmplitude", k_after_440, {F(440), L(0)}, 35, 0},
        // 22050 Hz is note 137, past the table: dropped; 3150 Hz (22050 / 7)
        // is note 103, the lowest of the six that vote.
        FundListCase{"TopOfTheRange", k_audible, {F(22050), F(1)}, 103, 1},
        FundListCase{"HugeIntegers", k_after_440,
                     {L(std::numeric_limits<t_atom_long>::max()), L(1),
                      L(std::numeric_limits<t_atom_long>::min()), L(1)},
                     35, 0}),
    [](const ::testing::TestParamInfo<FundListCase> &i) { return std::string(i.param.name); });

struct FundSettingCase {
    const char *name;
    const char *args;
    HostProbe::Message setting;
    double grid, freqmin, freqmax, midimin, midimax;
};

std::ostream &operator<<(std::ostream &o, const FundSettingCase &c) { return o << c.name; }

class FundBadSetting : public BadInput, public ::testing::WithParamInterface<FundSettingCase> {};

TEST_P(FundBadSetting, ClampsSilently) {
    const FundSettingCase &c = GetParam();
    make("vok.fund", c.args, {});
    probe.deliver(box, 0, c.setting.selector, c.setting.atoms);
    EXPECT_TRUE(probe.console.empty()) << probe.console_text();
    EXPECT_TRUE(probe.received.empty());
    EXPECT_EQ(object_attr_getfloat(box, gensym("grid")), c.grid);
    EXPECT_EQ(object_attr_getfloat(box, gensym("freqmin")), c.freqmin);
    EXPECT_EQ(object_attr_getfloat(box, gensym("freqmax")), c.freqmax);
    const t_vok_fund *x = reinterpret_cast<const t_vok_fund *>(box);
    EXPECT_EQ(x->midimin, c.midimin);
    EXPECT_EQ(x->midimax, c.midimax);
}

HostProbe::Message set(const char *name, std::vector<t_atom> atoms) {
    return {0, gensym(name), std::move(atoms)};
}

INSTANTIATE_TEST_SUITE_P(
    Table, FundBadSetting,
    ::testing::Values(
        // A grid that is not a finite number asks for nothing: it stays.
        FundSettingCase{"NanGridKeepsTheGrid", "@grid 0.5", set("grid", {F(k_nan)}), 0.5, 20,
                        22050, 0, 127},
        FundSettingCase{"InfiniteGridKeepsTheGrid", "@grid 0.75", set("grid", {F(-k_inf)}),
                        0.75, 20, 22050, 0, 127},
        FundSettingCase{"HugeGridIsWhole", "@grid 0.5", set("grid", {F(1e30)}), 1, 20, 22050, 0,
                        127},
        FundSettingCase{"SymbolGridIsWhole", "@grid 0.5", set("grid", {S("foo")}), 1, 20, 22050,
                        0, 127},
        FundSettingCase{"GridWithoutValue", "@grid 0.25", set("grid", {}), 0.25, 20, 22050, 0,
                        127},
        FundSettingCase{"NegativeGrid", "", set("grid", {F(-0.75)}), 0.75, 20, 22050, 0, 127},
        // NaN is not above 20: the lowest frequency; note 15.
        FundSettingCase{"NanFreqmin", "", set("freqmin", {F(k_nan)}), 1, 20, 22050, 15, 127},
        FundSettingCase{"InfiniteFreqminStopsAtFreqmax", "@freqmax 1000",
                        set("freqmin", {F(k_inf)}), 1, 1000, 1000, 83, 83},
        FundSettingCase{"MinusInfiniteFreqmin", "", set("freqmin", {F(-k_inf)}), 1, 20, 22050, 15,
                        127},
        FundSettingCase{"SymbolFreqmin", "@freqmin 100", set("freqmin", {S("foo")}), 1, 20, 22050,
                        15, 127},
        FundSettingCase{"HugeIntegerFreqmin", "", set("freqmin", {L(1LL << 62)}), 1, 22050,
                        22050, 137, 127},
        // NaN is not above freqmin: freqmax comes down to it.
        FundSettingCase{"NanFreqmax", "@freqmin 100", set("freqmax", {F(k_nan)}), 1, 100, 100, 43,
                        43},
        FundSettingCase{"InfiniteFreqmax", "", set("freqmax", {F(k_inf)}), 1, 20, 22050, 0, 137},
        FundSettingCase{"NegativeFreqmax", "", set("freqmax", {F(-1)}), 1, 20, 20, 0, 15},
        FundSettingCase{"FreqmaxBelowFreqmin", "@freqmin 22050", set("freqmax", {F(20)}), 1,
                        22050, 22050, 137, 137},
        FundSettingCase{"FreqmaxWithoutValue", "@freqmax 1000", set("freqmax", {}), 1, 20, 1000,
                        0, 83}),
    [](const ::testing::TestParamInfo<FundSettingCase> &i) { return std::string(i.param.name); });

struct RefusedCase {
    const char *name;
    HostProbe::Message message;
    const char *error;
};

std::ostream &operator<<(std::ostream &o, const RefusedCase &c) { return o << c.name; }

class FundRefused : public BadInput, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(FundRefused, SaysItDoesNotUnderstand) {
    const RefusedCase &c = GetParam();
    make("vok.fund", "@grid 0.5", {});
    probe.deliver(box, c.message.inlet, c.message.selector, c.message.atoms);
    ASSERT_EQ(probe.console.size(), 1u) << probe.console_text();
    EXPECT_TRUE(probe.console[0].is_error);
    EXPECT_EQ(probe.console[0].text, c.error);
    EXPECT_TRUE(probe.received.empty());
    EXPECT_EQ(object_attr_getfloat(box, gensym("grid")), 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FundRefused,
    ::testing::Values(
        RefusedCase{"Bang", {0, gensym("bang"), {}}, "doesn't understand \"bang\""},
        RefusedCase{"FreeSymbol", {0, gensym("foo"), {F(1)}}, "doesn't understand \"foo\""},
        RefusedCase{"AttributeOfTheOtherClass", {0, gensym("mode"), {L(1)}},
                    "doesn't understand \"mode\""},
        // Messages only the host sends cannot be sent by a patch.
        RefusedCase{"HostOnlyAssist", {0, gensym("assist"), {L(1), L(0)}},
                    "doesn't understand \"assist\""},
        RefusedCase{"HostOnlyDblclick", {0, gensym("dblclick"), {}},
                    "doesn't understand \"dblclick\""},
        RefusedCase{"PrintfDirectives", {0, gensym("%s%n%d"), {}},
                    "doesn't understand \"%s%n%d\""}),
    [](const ::testing::TestParamInfo<RefusedCase> &i) { return std::string(i.param.name); });

} // namespace
