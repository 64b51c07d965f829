// Symbols: one per text for the whole process. libvokhost is loaded once and
// every bundle links against it, so this one table serves them all.
#include "host_internal.hpp"

#include <mutex>
#include <unordered_map>

namespace {

struct SymbolTable {
    std::mutex lock;
    // Node-based: a key's text stays where it is, so s_name can point at it.
    std::unordered_map<std::string, t_symbol *> symbols;
};

// Never destroyed: symbols outlive every static destructor that may use them.
SymbolTable &symbol_table() {
    static SymbolTable *table = new SymbolTable;
    return *table;
}

} // namespace

t_symbol *gensym(const char *text) {
    if (!text)
        text = "";
    SymbolTable &t = symbol_table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto found = t.symbols.find(text);
    if (found != t.symbols.end())
        return found->second;
    auto made = t.symbols.emplace(text, nullptr).first;
    // s_name is a char * as in Max; the text is the table's and never written
    made->second = new t_symbol{const_cast<char *>(made->first.c_str()), nullptr};
    return made->second;
}

namespace host {
namespace detail {

const t_common_symbols_table &common() {
    static const t_common_symbols_table *table = [] {
        auto *t = new t_common_symbols_table;
        t->s_nothing = gensym("");
        t->s_bang = gensym("bang");
        t->s_int = gensym("int");
        t->s_float = gensym("float");
        t->s_list = gensym("list");
        t->s_anything = gensym("anything");
        t->s_symbol = gensym("symbol");
        t->s_long = gensym("long");
        t->s_float64 = gensym("float64");
        t->s_atom = gensym("atom");
        t->s_box = gensym("box");
        t->s_nobox = gensym("nobox");
        t->s_free = gensym("free");
        t->s_notify = gensym("notify");
        t->s_assist = gensym("assist");
        t->s_dblclick = gensym("dblclick");
        t->s_paint = gensym("paint");
        t->s_vis = gensym("vis");
        t->s_default = gensym("default");
        t->s_label = gensym("label");
        t->s_style = gensym("style");
        return t;
    }();
    return *table;
}

} // namespace detail
} // namespace host

t_common_symbols_table *common_symbols_gettable(void) {
    return const_cast<t_common_symbols_table *>(&host::detail::common());
}
