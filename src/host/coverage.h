// The coverage build's counters (TF_COVERAGE). The compiler's runtime writes
// them from an exit handler, which quick_exit, _exit and a fatal signal skip:
// those ends call this first. Elsewhere it does nothing.
#pragma once

namespace host {

// Writes the counters gathered so far to their files. It may run more than
// once; each run adds what has been counted since the last.
void write_coverage_data();

}  // namespace host
