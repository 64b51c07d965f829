// The bridge's Pd half for time: Pd's logical time since the bridge
// started, and the one Pd clock that wakes the stand-in.
#include "bridge.hpp"
#include "pd_side.hpp"

#include <m_pd.h>

namespace vok_pd {
namespace {

double origin = 0;
t_clock *wake = nullptr;
int wake_owner; // a Pd clock needs an owner; the wake has none of its own

void wake_fire(void *owner) {
    (void)owner;
    host_wake();
}

} // namespace

void pd_time_start() {
    origin = clock_getlogicaltime();
    wake = clock_new(&wake_owner,
                     reinterpret_cast<t_method>(reinterpret_cast<void (*)(void)>(wake_fire)));
}

double pd_now() {
    return clock_gettimesince(origin);
}

void pd_wake_at(double ms) {
    double delay = ms - pd_now();
    clock_delay(wake, delay > 0 ? delay : 0);
}

void pd_wake_cancel() {
    clock_unset(wake);
}

} // namespace vok_pd
