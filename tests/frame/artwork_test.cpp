// The splash as the user sees it: the real artwork, from an external that
// carries it (fixture.frame.art) and starts the library first, so that its
// image is the one the image box paints.
#include "host_api.h"
#include "host_testing.h"
#include "vok_splash.h"
#include "frame_test_support.hpp"

#include <gtest/gtest.h>

using namespace frame_test;

namespace {

t_object *art_box() {
    static t_object *box = [] {
        host::set_console_sink(&recorder());
        host::set_window_sink(&recorder());
        host::set_search_path({VOK_TEST_EXTERNALS_DIR});
        return host::new_box("fixture.frame.art", 0, nullptr);
    }();
    return box;
}

t_vok_splash *splash() {
    return (t_vok_splash *)gensym(VOK_SPLASH_BINDING)->s_thing;
}

// The artwork leaves the band of the two text lines fully transparent, since
// the image box lies on top of them.
TEST(Artwork, IsClearWhereTheTextLinesStand) {
    Image art(VOK_TEST_ARTWORK);
    ASSERT_TRUE(art.ok());
    EXPECT_GE(art.width(), 460); // the credits box runs to x 460
    EXPECT_GE(art.height(), 200);
    for (int y = 10; y < 46; ++y) {
        for (int x = 16; x < art.width(); ++x) {
            ASSERT_EQ(art.alpha(x, y), 0) << x << "," << y;
        }
    }
    EXPECT_EQ(art.alpha(art.width() / 2, art.height() / 2 + 40), 255);
}

TEST(Artwork, ScreenshotShowsTheArtworkTheVersionAndTheCredits) {
    ASSERT_NE(art_box(), nullptr);
    ASSERT_NE(splash(), nullptr);
    ASSERT_NE(splash()->window, nullptr); // opened by the start-up
    std::string file = scratch("splash.png");
    std::string error;
    ASSERT_TRUE(host::render_window_png(splash()->window, file, &error)) << error;
    Image shot(file), art(VOK_TEST_ARTWORK);
    ASSERT_TRUE(shot.ok());
    ASSERT_EQ(shot.width(), art.width());
    ASSERT_EQ(shot.height(), art.height());
    // the artwork below the band, as it is
    for (int y = 50; y < art.height(); y += 3) {
        for (int x = 0; x < art.width(); x += 3) {
            ASSERT_EQ(shot.at(x, y), art.at(x, y)) << x << "," << y;
        }
    }
    // the version line, and the credits wrapped to two lines in their box
    EXPECT_GT(shot.text_pixels(20, 14, 220, 30), 150);
    EXPECT_GT(shot.text_pixels(260, 14, 460, 30), 150);
    EXPECT_GT(shot.text_pixels(260, 30, 460, 46), 100);
    // and between them the transparent window
    for (int y = 0; y < 50; ++y) {
        for (int x = 232; x < 258; ++x) {
            ASSERT_EQ(shot.alpha(x, y), 0) << x << "," << y;
        }
    }
    EXPECT_TRUE(recorder().lines.empty());
}

} // namespace
