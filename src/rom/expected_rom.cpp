#include "src/rom/expected_rom.h"

#include "build_config.h"

namespace tf {

// Weak, so that a program's own definition is the one linked.
extern const ExpectedRom kExpectedRom __attribute__((weak)) = {build::kRomXxh3, build::kRomSha1};

}  // namespace tf
