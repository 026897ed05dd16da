// Offers: the pad script of the cartridge's route as the outside sessions
// play it: from the title into the first level and along its route
// (tools/testcart/level.h) to the exit, in frames of the game's time, with
// the frames of its steps and checkpoints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cartest {

// A moment of a scripted session at which the screen is compared.
struct Checkpoint {
  int frame;         // the pad script's release step at this frame names the moment
  std::string name;  // the golden picture's name
};

struct RoutePlan {
  std::string script;             // the pad script, the way into play included
  std::vector<int> step_start;    // the frame each step begins at, and the route's end
  std::vector<Checkpoint> looks;  // the middle of each checkpoint's stand
};

// The route's plan; throws std::logic_error when the route's table has what
// a pad script cannot say (stick pushes) or a checkpoint not after a stand.
RoutePlan route_plan();

// The pad script's names of console buttons ("A+CR"; "" for none).
std::string button_names(uint16_t buttons);

// "!N:" steps (game frames) as "#RN:" steps (controller reads); other lines
// stay as they are.
std::string frames_to_reads(const std::string& script, int reads_per_frame);

// The script with a step every `every` frames from its first step on, each
// holding the buttons of the step before it: the log then names the frame
// count and the reads that often (the pad script prints every step it takes).
std::string with_marks(const std::string& script, int every);

}  // namespace cartest
