// The host's edges to the outside world, for the programs that embed it (the
// vokhost runner, tests, a later backend). The externals never see these:
// they reach the host through host_api.h alone. Each edge is a small
// interface that a program installs; with none installed the host falls back
// to plain defaults (console to stderr, nothing observed).
#ifndef HOST_EMBED_HPP
#define HOST_EMBED_HPP

#include "host_api.h"

#include <string>
#include <vector>

namespace host {

// Console lines. obj is null for the host's own lines.
class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void line(t_object *obj, bool is_error, const std::string &text) = 0;
};
HOST_API void set_console_sink(ConsoleSink *sink); // null: stderr

// Messages leaving an outlet, seen before they travel the cords.
class OutletObserver {
public:
    virtual ~OutletObserver() = default;
    virtual void message(t_object *obj, long outlet, t_symbol *sel, long argc,
                         const t_atom *argv) = 0;
};
HOST_API void set_outlet_observer(OutletObserver *observer); // null: none

// Windows of patchers opening and closing.
struct WindowInfo {
    t_object *patcher;
    std::string title;
    t_rect rect;
};
class WindowSink {
public:
    virtual ~WindowSink() = default;
    virtual void opened(const WindowInfo &w) = 0;
    virtual void closed(const WindowInfo &w) = 0;
};
HOST_API void set_window_sink(WindowSink *sink); // null: none

// The primary display's work area (default 0, 22, 1440, 856).
HOST_API void set_display_workarea(const t_rect &r);

// Bundles: NAME.mxo/ with NAME.so and resources/, looked for in the search
// path's folders in order.
HOST_API void set_search_path(const std::vector<std::string> &dirs);
HOST_API const std::vector<std::string> &search_path();

// The class registered under name in the "box" name space, loading its
// bundle first when it is not registered yet. A name holding "/", "\\" or
// ".." is refused with a console error, and so is a bundle that cannot be
// found or loaded; null then.
HOST_API t_class *find_box_class(const std::string &name);

// Makes a box of the named class with the atoms as its arguments; null (with
// a console error) when the class or the instance cannot be had.
HOST_API t_object *new_box(const std::string &classname, long argc, const t_atom *argv);

} // namespace host

#endif
