#include "src/host/coverage.h"

#ifdef TF_COVERAGE
extern "C" void __gcov_dump(void);
extern "C" void __gcov_reset(void);
#endif

namespace host {

void write_coverage_data() {
#ifdef TF_COVERAGE
  // The counters are zeroed after the write, so that a later write (the exit
  // handler's, or a second fatal end) does not add them a second time.
  __gcov_dump();
  __gcov_reset();
#endif
}

}  // namespace host
