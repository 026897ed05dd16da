/*
 * Wraps each setter's guest cache word in a typed fake, so an id reaches the display list as a
 * mark only when it differs from the one stored.
 */
#include "tests/screen/support/render_mode_fakes.h"

#include "game/records/kernel/display_list.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "tests/screen/support/draw2d_services.h"

namespace screentest {

namespace {

void cached(tftest::Fakes& fakes, uint32_t addr, guest::Global<int32_t> cache, gbi::Cmd (*mark)(int32_t)) {
  typed_fake<int32_t>(fakes, addr, [cache, mark](guest::Guest& g, int32_t id) {
    // The word is read from guest memory at each call, so forget_render_modes also affects fakes
    // already in place.
    if (cache.get(g) == id) return;
    cache.set(g, id);
    game::kernel::dl_append(g, mark(id));
  });
}

}  // namespace

void fake_cached_render_modes(tftest::Fakes& fakes) {
  cached(fakes, sym::set_combine_mode, game::render::combine_mode_cache, &combine_mark);
  cached(fakes, sym::set_render_mode, game::render::render_mode_cache, &render_mark);
}

void forget_render_modes(guest::Guest& g) {
  game::render::combine_mode_cache.set(g, game::render::kNoMode);
  game::render::render_mode_cache.set(g, game::render::kNoMode);
}

}  // namespace screentest
