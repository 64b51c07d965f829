// The console: lines tagged with the object, errors marked, long texts cut,
// and the default output when no sink is installed.
#include "host_test_support.hpp"

#include <gtest/gtest.h>

using namespace hosttest;

// Sends lines through object_post, object_error, post and error and checks where they end up.
// While a Console is alive it collects each line with its object, its error mark and its formatted
// text. With none alive the same calls write to stderr, where the class name and "error: " become
// part of the text.
TEST(Console, LinesCarryTheirObjectAndKind) {
    static t_class *c = class_new("test.poster", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    auto *x = static_cast<t_object *>(object_alloc(c));
    Console console;
    object_post(x, "value %d", 3);
    object_error(x, "%s unknown distance mode", "bogus");
    post("host %s", "line");
    error("host trouble");
    ASSERT_EQ(console.lines.size(), 4u);
    EXPECT_EQ(console.lines[0].obj, x);
    EXPECT_FALSE(console.lines[0].is_error);
    EXPECT_EQ(console.lines[0].text, "value 3");
    EXPECT_TRUE(console.lines[1].is_error);
    EXPECT_EQ(console.lines[1].text, "bogus unknown distance mode");
    EXPECT_EQ(console.lines[2].obj, nullptr);
    EXPECT_EQ(console.lines[2].text, "host line");
    EXPECT_TRUE(console.lines[3].is_error);
    // 40000 characters go in and 32767 come back, so an overlong text is shortened, not dropped.
    std::string big(40000, 'x');
    object_post(x, "%s", big.c_str());
    EXPECT_EQ(console.lines.back().text.size(), 32767u);
    object_free(x);
}

TEST(Console, WithoutASinkLinesGoToStderrTaggedWithTheClassName) {
    static t_class *c = class_new("test.stderr", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    // No Console is made in this test, since one would take the lines before they reached stderr.
    auto *x = static_cast<t_object *>(object_alloc(c));
    ::testing::internal::CaptureStderr();
    object_post(x, "hello");
    object_error(x, "bad %d", 1);
    post("plain");
    std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "test.stderr: hello\ntest.stderr: error: bad 1\nplain\n");
    object_free(x);
}
