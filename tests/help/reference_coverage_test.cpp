// What documents a class covers the class: every method a message reaches
// and every attribute is used by a message box of its help patcher (or set
// in its box there), and stands in a row of the README's tables, which name
// nothing the class lacks. The class itself is read from its bundle, so a
// method added to it fails here until the help patcher and the README show it.
#include "box_text.hpp"
#include "patcher_file.hpp"

#include "host_class_info.hpp"
#include "host_embed.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char *const classes[] = {"vok.dist", "vok.fund"};

bool host_only(const host::MethodInfo &m) {
    return m.args.size() == 1 && m.args[0] == A_CANT;
}

t_class *load(const std::string &name) {
    host::set_search_path({VOK_EXTERNALS_DIR});
    return host::find_box_class(name);
}

// The first word of every message that a message box sends along a cord into
// a box of the class, and the @attributes of the class's boxes, in a
// patcher and its subpatchers.
struct Use {
    std::vector<script::Word> firsts; // first word of each message, and its count
    std::vector<size_t> sizes;
    std::set<std::string> box_attributes;
};

std::vector<box_text::Token> tokens(const std::string &text) {
    std::vector<box_text::Token> t;
    std::string error;
    EXPECT_TRUE(box_text::tokenize(text, &t, &error)) << text << ": " << error;
    return t;
}

void gather(const patcher_file::Patcher &p, const std::string &cls, Use *use) {
    std::set<std::string> of_class;
    for (const patcher_file::Box &b : p.boxes) {
        if (b.patcher)
            gather(*b.patcher, cls, use);
        if (b.maxclass != "newobj")
            continue;
        std::vector<box_text::Token> t = tokens(b.text);
        if (t.empty() || t[0].word.kind != script::Word::SYMBOL || t[0].word.s != cls)
            continue;
        of_class.insert(b.id);
        for (const box_text::Token &w : t)
            if (w.kind == box_text::Token::WORD && w.word.kind == script::Word::SYMBOL &&
                w.word.s.size() > 1 && w.word.s[0] == '@')
                use->box_attributes.insert(w.word.s.substr(1));
    }
    std::set<std::string> senders;
    for (const patcher_file::Line &l : p.lines)
        if (of_class.count(l.destination))
            senders.insert(l.source);
    for (const patcher_file::Box &b : p.boxes) {
        if (b.maxclass != "message" || !senders.count(b.id))
            continue;
        for (const box_text::Message &m : box_text::messages_of(tokens(b.text))) {
            if (!m.receiver.empty())
                continue;
            use->firsts.push_back(m.words[0]);
            use->sizes.push_back(m.words.size());
        }
    }
}

// Whether a message of the help reaches method m.
bool reaches(const Use &use, const host::MethodInfo &m, const std::set<std::string> &names) {
    for (size_t i = 0; i < use.firsts.size(); ++i) {
        const script::Word &w = use.firsts[i];
        bool number = w.kind != script::Word::SYMBOL;
        if (m.selector == "list" && number)
            return true;
        if (m.selector == "int" && w.kind == script::Word::LONG && use.sizes[i] == 1)
            return true;
        if (m.selector == "float" && w.kind == script::Word::FLOAT && use.sizes[i] == 1)
            return true;
        // "anything": a selector that no method or attribute takes.
        if (m.selector == "anything" && !number && !names.count(w.s))
            return true;
        if (!number && w.s == m.selector)
            return true;
    }
    return false;
}

std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The names in the first column of the README's table rows under the
// heading "### NAME", up to the next heading.
std::set<std::string> readme_rows(const std::string &readme, const std::string &cls) {
    std::set<std::string> rows;
    std::istringstream in(readme);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("#", 0) == 0) {
            inside = line == "### " + cls;
            continue;
        }
        if (!inside || line.rfind("| `", 0) != 0)
            continue;
        size_t end = line.find('`', 3);
        if (end != std::string::npos)
            rows.insert(line.substr(3, end - 3));
    }
    return rows;
}

} // namespace

TEST(ReferenceCoverage, HelpPatcherUsesEveryMethodAndAttribute) {
    for (const std::string cls : classes) {
        t_class *c = load(cls);
        ASSERT_NE(c, nullptr) << cls;
        std::string path = std::string(VOK_SOURCE_DIR) + "/help/" + cls + ".maxhelp";
        patcher_file::Result help = patcher_file::read(path);
        ASSERT_TRUE(help.ok) << path << ": " << help.error;
        Use use;
        gather(help.patcher, cls, &use);
        ASSERT_FALSE(use.firsts.empty()) << path << ": no message box reaches " << cls;

        std::set<std::string> names;
        for (const host::MethodInfo &m : host::class_methods(c))
            names.insert(m.selector);
        for (const host::AttributeInfo &a : host::class_attributes(c))
            names.insert(a.name);
        for (const host::MethodInfo &m : host::class_methods(c)) {
            if (host_only(m))
                continue;
            EXPECT_TRUE(reaches(use, m, names))
                << path << ": no message box sends \"" << m.selector << "\" to " << cls;
        }
        for (const host::AttributeInfo &a : host::class_attributes(c)) {
            bool used = use.box_attributes.count(a.name) > 0;
            for (const script::Word &w : use.firsts)
                used = used || (w.kind == script::Word::SYMBOL && w.s == a.name);
            EXPECT_TRUE(used) << path << ": attribute \"" << a.name << "\" appears nowhere";
        }
    }
}

TEST(ReferenceCoverage, ReadmeTablesMatchTheClass) {
    std::string readme = read_file(std::string(VOK_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(readme.empty());
    for (const std::string cls : classes) {
        t_class *c = load(cls);
        ASSERT_NE(c, nullptr) << cls;
        std::set<std::string> rows = readme_rows(readme, cls);
        // Every method a message reaches and every attribute has a row; a
        // method only the host calls (dblclick) may have one.
        std::set<std::string> need, may;
        for (const host::MethodInfo &m : host::class_methods(c)) {
            may.insert(m.selector);
            if (!host_only(m))
                need.insert(m.selector);
        }
        for (const host::AttributeInfo &a : host::class_attributes(c)) {
            may.insert(a.name);
            need.insert(a.name);
        }
        for (const std::string &n : need)
            EXPECT_TRUE(rows.count(n)) << "README.md, ### " << cls << ": no row for `" << n << "`";
        for (const std::string &r : rows)
            EXPECT_TRUE(may.count(r)) << "README.md, ### " << cls << ": `" << r
                                      << "` is no method or attribute of " << cls;
    }
}
