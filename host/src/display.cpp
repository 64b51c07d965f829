// The virtual display: one screen, the primary, whose work area a host
// program sets (the runner's --display).
#include "host_internal.hpp"

namespace {

t_rect workarea = {0, 22, 1440, 856};

} // namespace

namespace host {
void set_display_workarea(const t_rect &r) {
    workarea = r;
}
} // namespace host

// The whole display runs from 0,0 with the work area's margins mirrored on
// the far sides: the work area 0,22,1440,856 lies on a display 1440 x 900.
void jmonitor_getdisplayrect(long work, long display, t_rect *rect) {
    if (!rect || display != 0) {
        return;
    }
    if (work) {
        *rect = workarea;
    } else {
        *rect = t_rect{0, 0, workarea.width + 2 * workarea.x, workarea.height + 2 * workarea.y};
    }
}
