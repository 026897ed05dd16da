#include "src/startup/startup.h"

namespace tf {

// Weak, and alone in its file (so no caller folds it), so that the test
// cartridge's program's own definition is the one linked.
extern const bool kRetracesFollowTheGame __attribute__((weak)) = false;

}  // namespace tf
