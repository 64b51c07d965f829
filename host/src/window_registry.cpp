// The registry of open windows, front first, and the WindowSink that hears
// them open and close.
#include "host_internal.hpp"
#include "window_internal.hpp"
#include "host_windows.hpp"

#include <algorithm>
#include <vector>

namespace {

// Opening or raising a window puts its patcher at the front of one list, closing takes it out, and
// the sink, if set, hears of it after the list has changed. window_flags reads the patcher itself,
// so it also answers for a window not listed. The list holds bare pointers, so a patcher must be
// taken out before it is freed.
host::WindowSink *window_sink = nullptr;

std::vector<host::detail::Patcher *> &open_list() {
    static std::vector<host::detail::Patcher *> *list = new std::vector<host::detail::Patcher *>;
    return *list;
}

void take_out(host::detail::Patcher *p) {
    std::vector<host::detail::Patcher *> &l = open_list();
    l.erase(std::remove(l.begin(), l.end(), p), l.end());
}

} // namespace

namespace host {

void set_window_sink(WindowSink *sink) {
    window_sink = sink;
}

namespace detail {

WindowInfo window_info(const Patcher *p) {
    return WindowInfo{(t_object *)p, p->state->title, p->state->rect};
}

void window_opened(Patcher *p) {
    // Taken out first, so a window opened twice is still listed once.
    take_out(p);
    open_list().insert(open_list().begin(), p);
    if (window_sink) {
        window_sink->opened(window_info(p));
    }
}

void window_raised(Patcher *p) {
    take_out(p);
    open_list().insert(open_list().begin(), p);
    if (window_sink) {
        window_sink->raised(window_info(p));
    }
}

void window_closed(Patcher *p) {
    take_out(p);
    if (window_sink) {
        // Reads p->state for the title and rect, so p must still be alive here.
        window_sink->closed(window_info(p));
    }
}

} // namespace detail

std::vector<WindowInfo> open_windows() {
    std::vector<WindowInfo> out;
    for (const detail::Patcher *p : open_list()) {
        out.push_back(detail::window_info(p));
    }
    return out;
}

t_object *find_window(const std::string &title) {
    for (detail::Patcher *p : open_list()) {
        // Titles may repeat; the frontmost window with this one wins.
        if (p->state->title == title) {
            return (t_object *)p;
        }
    }
    return nullptr;
}

WindowFlags window_flags(t_object *patcher) {
    detail::Patcher *p = detail::as_patcher(patcher);
    if (!p) {
        return WindowFlags{false, false, false};
    }
    return WindowFlags{p->state->titlebar, p->state->topmost, p->noedit != 0};
}

} // namespace host
