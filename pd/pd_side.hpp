// What the files of the bridge's Pd half share.
#ifndef VOK_PD_PD_SIDE_HPP
#define VOK_PD_PD_SIDE_HPP

namespace vok_pd {

void pd_time_start(); // pd_time.cpp: the origin of time and the wake clock
void pd_gui_start();  // pd_gui.cpp: the receiver of the GUI's double-clicks

} // namespace vok_pd

#endif
