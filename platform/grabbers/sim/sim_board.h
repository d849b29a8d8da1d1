// The simulated board's settings and folder listing, shared by its calls
// and its set-up dialog.
#ifndef GRABBERS_SIM_BOARD_H
#define GRABBERS_SIM_BOARD_H

#include "sim_frames.h"

#include <string>
#include <vector>

namespace simgrab {

// WIN.INI's "[<module> Frame Grabber]".
std::string ProfileSection();
// The image files of the folder (those with a reader), in name order
// without case; false when the folder does not exist.
bool ListFrameFiles(const std::string& folder, std::vector<std::string>* names);
// "Both", "Colour" or "Mono" as the capability of item 4.
long CapabilityOf(const std::string& board);

}  // namespace simgrab

#endif  // GRABBERS_SIM_BOARD_H
