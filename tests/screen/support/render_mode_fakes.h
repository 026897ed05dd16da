// Offers: fakes of the cached render-state setters (set_combine_mode,
// set_render_mode) that keep the setters' two cache words, so that a test
// sees which mode words a caller's repeated set-ups leave out.
//
// A new id is stored in its cache word and appends its marker command
// (combine_mark / render_mark of draw2d_services.h); the id the cache
// already holds appends nothing. Use with Draw2dServices::install(false).
#pragma once

#include "lib/guest/guest.h"
#include "tests/support/guest_test.h"

namespace screentest {

void fake_cached_render_modes(tftest::Fakes& fakes);
// Both caches empty, as at the start of a frame (render_modes_invalidate).
void forget_render_modes(guest::Guest& g);

}  // namespace screentest
