// The bridge's Pd half for windows. A window of the stand-in becomes a Tk
// toplevel of Pd's GUI, drawn with sys_vgui: the stand-in's picture of it in
// a canvas, its size, centred on the screen (Tk knows the screen, Pd does
// not), without a title bar (override-redirect) and topmost as the
// stand-in's window says. A double-click in it comes back as the message
// "dblclick TITLE X Y" to the receiver "vok_descriptors_gui", which hands it
// to the stand-in's window. Every window event is also sent, as
// "open TITLE W H", "raise TITLE" or "close TITLE", to whatever listens to
// "vok_descriptors_window", with or without the GUI.
#include "bridge.hpp"
#include "pd_side.hpp"

#include <m_pd.h>
extern "C" {
// s_stuff.h declares sys_havegui without C linkage of its own
#include <s_stuff.h>
}

#include <map>

namespace vok_pd {
namespace {

// The Tcl side, sent once before the first window.
const char *const tcl_procs =
    "namespace eval ::vok_descriptors {}\n"
    "set ::vok_descriptors::png {}\n"
    "proc ::vok_descriptors::open {id title w h titlebar topmost} {\n"
    "    set t .vok_window$id\n"
    "    ::vok_descriptors::close $id\n"
    "    toplevel $t -borderwidth 0 -highlightthickness 0 -background black\n"
    "    wm withdraw $t\n"
    "    wm title $t $title\n"
    "    if {!$titlebar} {wm overrideredirect $t 1}\n"
    "    image create photo ::vok_descriptors::image$id -format png "
    "-data $::vok_descriptors::png\n"
    "    set ::vok_descriptors::png {}\n"
    "    canvas $t.c -width $w -height $h -borderwidth 0 -highlightthickness 0 "
    "-background black\n"
    "    $t.c create image 0 0 -anchor nw -image ::vok_descriptors::image$id\n"
    "    pack $t.c\n"
    "    set x [expr {([winfo screenwidth $t] - $w) / 2}]\n"
    "    set y [expr {([winfo screenheight $t] - $h) / 2}]\n"
    "    wm geometry $t ${w}x${h}+$x+$y\n"
    "    wm deiconify $t\n"
    "    if {$topmost} {wm attributes $t -topmost 1}\n"
    "    raise $t\n"
    "    bind $t.c <Double-ButtonPress-1> "
    "[list ::vok_descriptors::dblclick $title %x %y]\n"
    "}\n"
    "proc ::vok_descriptors::dblclick {title x y} {\n"
    "    pdsend [list vok_descriptors_gui dblclick $title $x $y]\n"
    "}\n"
    "proc ::vok_descriptors::raise {id} {\n"
    "    if {[winfo exists .vok_window$id]} {raise .vok_window$id}\n"
    "}\n"
    "proc ::vok_descriptors::close {id} {\n"
    "    if {[winfo exists .vok_window$id]} {destroy .vok_window$id}\n"
    "    catch {image delete ::vok_descriptors::image$id}\n"
    "}\n";

bool tcl_sent = false;
std::map<std::string, int> window_ids; // by title
int next_id = 1;

t_class *gui_class = nullptr;
t_pd *gui_receiver = nullptr;

// A title as one Tcl word in braces, and as one Pd symbol.
std::string tcl_word(const std::string &s) {
    std::string out;
    for (char c : s)
        out += (c == '{' || c == '}' || c == '\\' || c == '\n' || c == ';') ? '_' : c;
    return out;
}

std::string base64(const std::string &bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 |
                     (unsigned char)bytes[i + 2];
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    if (i < bytes.size()) {
        unsigned v = (unsigned char)bytes[i] << 16;
        if (i + 1 < bytes.size())
            v |= (unsigned char)bytes[i + 1] << 8;
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

void tell_listeners(const char *event, const std::string &title, int argc, t_atom *extra) {
    t_symbol *listeners = gensym("vok_descriptors_window");
    if (!listeners->s_thing)
        return;
    t_atom atoms[3];
    SETSYMBOL(&atoms[0], gensym(title.c_str()));
    for (int i = 0; i < argc && i < 2; ++i)
        atoms[i + 1] = extra[i];
    pd_typedmess(listeners->s_thing, gensym(event), argc + 1, atoms);
}

void gui_dblclick(t_pd *x, t_symbol *title, t_floatarg px, t_floatarg py) {
    (void)x;
    host_window_dblclick(title->s_name, px, py);
}

} // namespace

void pd_gui_start() {
    gui_class =
        class_new(gensym("vok_descriptors_gui"), nullptr, nullptr, sizeof(t_pd), CLASS_PD, A_NULL);
    class_addmethod(gui_class,
                    reinterpret_cast<t_method>(reinterpret_cast<void (*)(void)>(gui_dblclick)),
                    gensym("dblclick"), A_SYMBOL, A_FLOAT, A_FLOAT, A_NULL);
    gui_receiver = pd_new(gui_class);
    pd_bind(gui_receiver, gensym("vok_descriptors_gui"));
}

bool pd_have_gui() {
    return sys_havegui() != 0;
}

void pd_window_open(const Window &w) {
    int &id = window_ids[w.title];
    if (!id)
        id = next_id++;
    if (sys_havegui() && !w.png.empty()) {
        if (!tcl_sent) {
            sys_gui(tcl_procs);
            tcl_sent = true;
        }
        // base64 needs no quoting; sent in pieces that any GUI buffer takes
        std::string data = base64(w.png);
        sys_gui("set ::vok_descriptors::png {}\n");
        const size_t piece = 4096;
        for (size_t i = 0; i < data.size(); i += piece)
            sys_vgui("append ::vok_descriptors::png %s\n", data.substr(i, piece).c_str());
        sys_vgui("::vok_descriptors::open %d {%s} %d %d %d %d\n", id, tcl_word(w.title).c_str(),
                 w.width, w.height, w.titlebar ? 1 : 0, w.topmost ? 1 : 0);
    }
    t_atom size[2];
    SETFLOAT(&size[0], w.width);
    SETFLOAT(&size[1], w.height);
    tell_listeners("open", w.title, 2, size);
}

void pd_window_raise(const std::string &title) {
    auto it = window_ids.find(title);
    if (it != window_ids.end() && tcl_sent)
        sys_vgui("::vok_descriptors::raise %d\n", it->second);
    tell_listeners("raise", title, 0, nullptr);
}

void pd_window_close(const std::string &title) {
    auto it = window_ids.find(title);
    if (it != window_ids.end() && tcl_sent)
        sys_vgui("::vok_descriptors::close %d\n", it->second);
    tell_listeners("close", title, 0, nullptr);
}

} // namespace vok_pd
