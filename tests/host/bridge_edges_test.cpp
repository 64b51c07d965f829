// The edges for a host that runs the stand-in inside itself (the Pd bridge):
// a bundle whose code is loaded already, started with its resources folder,
// and the clocks driven from outside by their next due time.
#include "host_bridge.hpp"
#include "host_test_support.hpp"

#include <gtest/gtest.h>

using namespace hosttest;

namespace {

// A bundle's entry, as a loaded bundle would have it: registers a box class
// under the name it is given and keeps what its module reference finds.
std::string entry_class;
t_jsurface *entry_image = nullptr;
int entry_calls = 0;
bool entry_as_main = false;

void *made_new(t_symbol *, long, t_atom *) {
    t_class *c = class_findbyname(gensym("box"), gensym(entry_class.c_str()));
    return object_alloc(c);
}

int entry(void *module) {
    ++entry_calls;
    entry_as_main = systhread_ismainthread();
    entry_image = jgraphics_image_surface_create_from_resource(module, "fixture_image");
    t_class *c = class_new(entry_class.c_str(), M(made_new), nullptr, (long)sizeof(t_object),
                           nullptr, A_GIMME, 0);
    class_register(gensym("box"), c);
    return 0;
}

std::vector<std::string> fired;
void fire(void *x) {
    fired.push_back(std::string(static_cast<const char *>(x)) + "@" +
                    std::to_string(long(gettime())));
}
char A[] = "a", B[] = "b";

// the fixtures' artwork folder, beside this file
std::string resources_dir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/fixtures/resources/";
}

} // namespace

TEST(StartLoadedBundle, RunsTheEntryOnceWithItsResourcesAndIsFoundWithoutASearchPath) {
    Console console;
    entry_class = unique_name("bridged");
    entry_calls = 0;
    host::set_search_path({});
    ASSERT_TRUE(
        host::start_loaded_bundle(entry_class, resources_dir(), reinterpret_cast<void *>(&entry)));
    EXPECT_EQ(entry_calls, 1);
    EXPECT_TRUE(entry_as_main);
    EXPECT_NE(host::find_box_class(entry_class), nullptr);
    t_object *box = host::new_box(entry_class, 0, nullptr);
    ASSERT_NE(box, nullptr);
    object_free(box);

    // the same name again, a name that is no plain name, no entry: refused
    EXPECT_FALSE(host::start_loaded_bundle(entry_class, "/tmp", reinterpret_cast<void *>(&entry)));
    EXPECT_FALSE(host::start_loaded_bundle("../x", "/tmp", reinterpret_cast<void *>(&entry)));
    EXPECT_FALSE(host::start_loaded_bundle(unique_name("none"), "/tmp", nullptr));
    EXPECT_EQ(entry_calls, 1);
    EXPECT_EQ(console.count(true, "could not start \"" + entry_class +
                                      "\": a bundle of that name has started already"),
              1);
    EXPECT_EQ(console.count(true, "could not start \"../x\": not a plain name"), 1);
    EXPECT_EQ(console.errors(), 3) << console.dump();
}

TEST(StartLoadedBundle, FindsItsArtworkInTheFolderItWasGiven) {
    entry_class = unique_name("bridged");
    entry_image = nullptr;
    ASSERT_TRUE(
        host::start_loaded_bundle(entry_class, "/nonexistent", reinterpret_cast<void *>(&entry)));
    EXPECT_EQ(entry_image, nullptr);
    entry_class = unique_name("bridged");
    entry_image = nullptr;
    ASSERT_TRUE(
        host::start_loaded_bundle(entry_class, resources_dir(), reinterpret_cast<void *>(&entry)));
    EXPECT_NE(entry_image, nullptr);
    // without a slash at the end too
    entry_class = unique_name("bridged");
    entry_image = nullptr;
    std::string dir = resources_dir();
    dir.pop_back();
    ASSERT_TRUE(host::start_loaded_bundle(entry_class, dir, reinterpret_cast<void *>(&entry)));
    EXPECT_NE(entry_image, nullptr);
}

TEST(DrivenClocks, NextDueTimeAndAdvanceToFireInTimeOrder) {
    fired.clear();
    double due = -1;
    EXPECT_FALSE(host::next_clock_due(&due));
    double start = gettime();
    t_clock *a = clock_new(A, M(fire));
    t_clock *b = clock_new(B, M(fire));
    clock_fdelay(a, 30.5);
    clock_delay(b, 10);
    ASSERT_TRUE(host::next_clock_due(&due));
    EXPECT_EQ(due, start + 10);

    // an earlier time moves nothing; a time between the two fires b alone
    host::advance_to(start - 5);
    EXPECT_EQ(gettime(), start);
    host::advance_to(start + 20);
    EXPECT_EQ(gettime(), start + 20);
    ASSERT_TRUE(host::next_clock_due(&due));
    EXPECT_EQ(due, start + 30.5);
    // exactly the due time fires it
    host::advance_to(due);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_FALSE(host::next_clock_due(&due));

    clock_delay(a, 5);
    clock_unset(a);
    EXPECT_FALSE(host::next_clock_due(&due));
    object_free(a);
    object_free(b);
    EXPECT_EQ(fired, (std::vector<std::string>{"b@" + std::to_string(long(start + 10)),
                                               "a@" + std::to_string(long(start + 30.5))}));
}
