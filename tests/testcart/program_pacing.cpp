// The test cartridge's program: its retraces follow the game, so that one
// pad script plays the same game at any load and on any machine.
#include "src/startup/startup.h"

namespace tf {

extern const bool kRetracesFollowTheGame = true;

}  // namespace tf
