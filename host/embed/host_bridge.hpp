// Edges for a program that runs the host inside another host (the Pd
// bridge): bundles whose code the other host has loaded already, and the
// host's clocks driven by the other host's clock. Bundles never see these.
#ifndef HOST_BRIDGE_HPP
#define HOST_BRIDGE_HPP

#include "host_embed.hpp"

#include <string>

namespace host {

// Starts a bundle whose code is loaded already: records a module named name
// whose resources are in resources_dir, and calls entry, the bundle's
// ext_main(void *), with that module reference, once, as the main thread.
// find_box_class(name) then finds what it registered without looking on the
// search path. False, with a console error of the host's own, for a name
// that is no plain name, a null entry or a bundle of that name started or
// loaded already.
HOST_API bool start_loaded_bundle(const std::string &name, const std::string &resources_dir,
                                  void *entry);

// The logical time at which the earliest set clock falls due; false when no
// clock is set.
HOST_API bool next_clock_due(double *when);

// Advances logical time to t (nothing moves when t is not later), firing the
// clocks that fall due on the way, as host_advance does.
HOST_API void advance_to(double t);

} // namespace host

#endif
