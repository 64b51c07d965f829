// What the files of the bridge's host half share. Every call from Pd into
// the stand-in is an entry: it first brings the stand-in's logical time up
// to Pd's (firing the clocks due by then), and when the outermost entry
// returns, the windows the stand-in opened are shown in Pd's GUI and Pd's
// clock is set for the stand-in's next clock or queued work.
#ifndef VOK_PD_HOST_SIDE_HPP
#define VOK_PD_HOST_SIDE_HPP

#include "bridge.hpp"

namespace vok_pd {

class Entry {
  public:
    Entry();
    ~Entry();
    Entry(const Entry &) = delete;
    Entry &operator=(const Entry &) = delete;
};

// host_time.cpp
void time_sync();     // the stand-in's time up to Pd's
void schedule_wake(); // Pd's clock for what the stand-in has pending
void wake_fired();    // Pd's clock fired: run what fell due

// host_windows.cpp
void windows_start(); // installs the stand-in's window sink
void windows_sync();  // shows the windows opened since the last sync

} // namespace vok_pd

#endif
