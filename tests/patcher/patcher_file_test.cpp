// Reading patcher files: what is kept of a box and a cord, subpatchers, and
// what a damaged or hostile file gives.
#include "patcher_file.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string nested(int depth) {
    std::string s = "{\"patcher\":{\"boxes\":[";
    for (int i = 0; i < depth; ++i)
        s += "{\"box\":{\"id\":\"obj-1\",\"maxclass\":\"newobj\",\"text\":\"p\",\"patcher\":{"
             "\"boxes\":[";
    for (int i = 0; i < depth; ++i)
        s += "]}}}";
    return s + "]}}";
}

} // namespace

TEST(PatcherFile, KeepsBoxesCordsAndSubpatchers) {
    patcher_file::Result r = patcher_file::parse(R"({"patcher": {"rect": [0, 0, 10, 10],
        "boxes": [{"box": {"id": "obj-1", "maxclass": "newobj", "text": "p sub",
                           "numinlets": 1, "numoutlets": 2, "patching_rect": [1.5, 2, 30, 22],
                           "patcher": {"boxes": [{"box": {"id": "obj-1", "maxclass": "inlet"}}]}}},
                  {"box": {"id": "obj-2", "maxclass": "message", "text": "1 2",
                           "patching_rect": [1, 2, "three", 4]}}],
        "lines": [{"patchline": {"source": ["obj-1", 1], "destination": ["obj-2", 0],
                                 "midpoints": [1, 2]}}]}})");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.problems.empty());
    ASSERT_EQ(r.patcher.boxes.size(), 2u);
    const patcher_file::Box &p = r.patcher.boxes[0];
    EXPECT_EQ(p.maxclass, "newobj");
    EXPECT_EQ(p.text, "p sub");
    EXPECT_EQ(p.numoutlets, 2);
    EXPECT_DOUBLE_EQ(p.x, 1.5);
    EXPECT_DOUBLE_EQ(p.height, 22);
    ASSERT_TRUE(p.patcher);
    ASSERT_EQ(p.patcher->boxes.size(), 1u);
    EXPECT_EQ(p.patcher->boxes[0].maxclass, "inlet");
    // A rect with a word in it is not read: the box stands at 0, 0.
    EXPECT_DOUBLE_EQ(r.patcher.boxes[1].x, 0);
    ASSERT_EQ(r.patcher.lines.size(), 1u);
    EXPECT_EQ(r.patcher.lines[0].source, "obj-1");
    EXPECT_EQ(r.patcher.lines[0].outlet, 1);
    EXPECT_EQ(r.patcher.lines[0].destination, "obj-2");
}

TEST(PatcherFile, FilesThatAreNotPatchers) {
    const struct {
        const char *text, *error;
    } cases[] = {
        {"", "not JSON: "},
        {"{\"patcher\": {", "not JSON: "},
        {"[1, 2]", "not a patcher: "},
        {"{\"patcher\": 5}", "not a patcher: "},
        {"{\"boxes\": []}", "not a patcher: "},
    };
    for (const auto &c : cases) {
        patcher_file::Result r = patcher_file::parse(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.text << ": " << r.error;
    }
    patcher_file::Result missing = patcher_file::read("/nonexistent/x.maxpat");
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
}

TEST(PatcherFile, PortsMustBeWholeNumbersThatFit) {
    for (const char *end : {"[\"obj-1\", -1]", "[\"obj-1\", 0.5]", "[\"obj-1\", 1e30]",
                            "[\"obj-1\", 99999999999999999999]", "[\"\", 0]", "[\"obj-1\"]",
                            "[\"obj-1\", 0, 0]", "{\"id\": \"obj-1\"}"}) {
        std::string text = std::string("{\"patcher\": {\"lines\": [{\"patchline\": {\"source\": ") +
                           end + ", \"destination\": [\"obj-1\", 0]}}]}}";
        patcher_file::Result r = patcher_file::parse(text);
        ASSERT_TRUE(r.ok) << end;
        EXPECT_TRUE(r.patcher.lines.empty()) << end;
        ASSERT_EQ(r.problems.size(), 1u) << end;
        EXPECT_EQ(r.problems[0], "patchline 1: \"source\" is not [id, outlet], left out");
    }
}

TEST(PatcherFile, DeepNestingIsCutOff) {
    patcher_file::Result ok = patcher_file::parse(nested(patcher_file::MAX_DEPTH));
    ASSERT_TRUE(ok.ok);
    EXPECT_TRUE(ok.problems.empty());

    patcher_file::Result deep = patcher_file::parse(nested(patcher_file::MAX_DEPTH + 1));
    ASSERT_TRUE(deep.ok);
    ASSERT_EQ(deep.problems.size(), 1u);
    EXPECT_NE(deep.problems[0].find("nested more than"), std::string::npos) << deep.problems[0];
    // Thousands deep: refused or cut off, never a crash.
    patcher_file::Result hostile = patcher_file::parse(nested(5000));
    EXPECT_TRUE(!hostile.ok || !hostile.problems.empty());
}

TEST(PatcherFile, PatcherPaths) {
    for (const char *p : {"a.maxpat", "help/vok.dist.maxhelp", "x/.maxpat.maxpat"})
        EXPECT_TRUE(patcher_file::is_patcher_path(p)) << p;
    for (const char *p : {".maxpat", "a.vok", "a.maxpat.vok", "maxhelp", ""})
        EXPECT_FALSE(patcher_file::is_patcher_path(p)) << p;
}
