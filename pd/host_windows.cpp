// The stand-in's windows in Pd. A window is shown once the entry that opened
// it is over, when its boxes are in it: the stand-in draws it (its artwork
// and texts, as vokhost's screenshot does) and the Pd half puts the picture
// in a Tk window of Pd's GUI, the size of the stand-in's window, without a
// title bar and above the others when the stand-in's window is so. Without
// the GUI nothing is drawn. The first line of text of the first window of
// the run, the library's version, goes to the Pd console.
#include "host_side.hpp"

#include "host_api.h"
#include "host_windows.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace vok_pd {
namespace {

std::vector<t_object *> pending; // opened, not yet shown
std::vector<t_object *> shown;
bool version_posted = false;

void take(std::vector<t_object *> &v, t_object *w) {
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

bool contains(const std::vector<t_object *> &v, const t_object *w) {
    return std::find(v.begin(), v.end(), w) != v.end();
}

// The window drawn by the stand-in, as PNG bytes; empty when it cannot be.
std::string picture(t_object *patcher) {
    const char *tmpdir = std::getenv("TMPDIR");
    std::string path = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/vok_window_XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        return std::string();
    close(fd);
    std::string error;
    std::string png;
    if (host::render_window_png(patcher, name.data(), &error)) {
        std::ifstream in(name.data(), std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        pd_console(nullptr, true, "vok.descriptors", "the window could not be drawn: " + error);
    }
    unlink(name.data());
    return png;
}

void post_version(t_object *patcher) {
    for (const host::BoxInfo &b : host::window_boxes(patcher))
        if (!b.text.empty()) {
            pd_console(nullptr, false, "vok.descriptors", b.text);
            version_posted = true;
            return;
        }
}

void show(t_object *patcher) {
    for (const host::WindowInfo &info : host::open_windows()) {
        if (info.patcher != patcher)
            continue;
        if (!version_posted)
            post_version(patcher);
        host::WindowFlags flags = host::window_flags(patcher);
        Window w;
        w.title = info.title;
        w.width = int(std::lround(info.rect.width));
        w.height = int(std::lround(info.rect.height));
        w.titlebar = flags.titlebar;
        w.topmost = flags.topmost;
        if (pd_have_gui())
            w.png = picture(patcher);
        pd_window_open(w);
        shown.push_back(patcher);
        return;
    }
}

class Windows : public host::WindowSink {
  public:
    void opened(const host::WindowInfo &w) override {
        if (!contains(pending, w.patcher))
            pending.push_back(w.patcher);
    }
    void closed(const host::WindowInfo &w) override {
        take(pending, w.patcher);
        if (contains(shown, w.patcher)) {
            take(shown, w.patcher);
            pd_window_close(w.title);
        }
    }
    void raised(const host::WindowInfo &w) override {
        if (contains(shown, w.patcher))
            pd_window_raise(w.title);
    }
};

} // namespace

void windows_start() {
    static Windows windows;
    host::set_window_sink(&windows);
}

void windows_sync() {
    std::vector<t_object *> now;
    now.swap(pending);
    for (t_object *w : now)
        show(w);
}

void host_window_dblclick(const char *title, double x, double y) {
    Entry e;
    if (t_object *w = host::find_window(title))
        host::window_double_click(w, x, y, 0);
}

} // namespace vok_pd
