// The open windows of patchers, for host programs (the runner's "windows",
// "screenshot" and "mouse dblclick"; tests). Bundles never see this: they
// reach patchers through host_patcher.h. Windows open and close events go to
// the WindowSink of host_embed.hpp.
#ifndef HOST_WINDOWS_HPP
#define HOST_WINDOWS_HPP

#include "host_embed.hpp"

#include <string>
#include <vector>

namespace host {

// One box of a window, in the order the boxes were made (the drawing order).
struct BoxInfo {
    t_object *box;
    std::string maxclass; // its class name: "comment", "vok_splash_ui", ...
    t_rect rect;          // patching_rect, in the window's coordinates
    std::string text;     // a comment's text; empty for other boxes
};

// How a window is shown.
struct WindowFlags {
    bool titlebar; // false after "window notitle" + "window exec"
    bool topmost;
    bool noedit;
};

// The open windows, front first.
HOST_API std::vector<WindowInfo> open_windows();
// The front-most open window with that title; null when none is open.
HOST_API t_object *find_window(const std::string &title);
// The boxes of a patcher (empty for anything that is not a live patcher).
HOST_API std::vector<BoxInfo> window_boxes(t_object *patcher);
HOST_API WindowFlags window_flags(t_object *patcher);

// Draws the window as the host shows it, exactly its size (width and height
// rounded to whole pixels, at least 1): the background colour with its
// alpha, then every box in the order they were made, each clipped to its
// rectangle; comments draw their text, colour, size and face (1 bold,
// 2 italic), other boxes paint through their "paint" method. Writes a PNG
// to path; false with a reason when it cannot.
HOST_API bool render_window_png(t_object *patcher, const std::string &path, std::string *error);

// A double-click at (x, y) of a window: the box under that point (the last
// made of those whose rectangle holds it) gets "mousedoubleclick" with the
// point in its own coordinates. The host touches neither the box nor the
// window after the handler returns: the handler may free them.
enum class ClickResult { NO_WINDOW, NO_BOX, NO_HANDLER, HANDLED };
HOST_API ClickResult window_double_click(t_object *patcher, double x, double y, long modifiers);

} // namespace host

#endif
