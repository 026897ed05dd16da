// Wrappers for the video interface. The VI thread is the runtime's own, so
// the console's VI manager needs nothing.
#include "lib/guest/guest.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/os_wrappers.h"

using namespace rt;
using guest::Guest;

RECOMP_FUNC void create_vi_manager_recomp(uint8_t*, recomp_context*) {}

// a0 queue, a1 message, a2 retraces per message.
RECOMP_FUNC void vi_set_event_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  Runtime::for_caller().set_vi_event(g.a0(), g.a1(), g.a2());
}

// a0 frame buffer, shown from the next retrace on.
RECOMP_FUNC void vi_swap_buffer_recomp(uint8_t* rdram, recomp_context* ctx) {
  set_next_framebuffer(Guest(rdram, ctx).a0());
}

RECOMP_FUNC void vi_get_current_framebuffer_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest(rdram, ctx).set_v0(Runtime::for_caller().vi().current_framebuffer());
}

RECOMP_FUNC void vi_black_recomp(uint8_t* rdram, recomp_context* ctx) {
  Runtime::for_caller().vi().set_black(Guest(rdram, ctx).a0() != 0);
}

// a0 the 80-byte display mode record.
RECOMP_FUNC void vi_set_mode_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  uint32_t words[vi_mode::words];
  for (int i = 0; i < vi_mode::words; i++) words[i] = g.u32(g.a0() + 4u * static_cast<uint32_t>(i));
  Runtime::for_caller().vi().set_mode(words);
}

// f12 the factor.
RECOMP_FUNC void vi_set_y_scale_recomp(uint8_t*, recomp_context* ctx) {
  Runtime::for_caller().vi().set_y_scale(ctx->f[12].fl);
}

RECOMP_FUNC void vi_set_special_features_recomp(uint8_t* rdram, recomp_context* ctx) {
  Runtime::for_caller().vi().set_special_features(Guest(rdram, ctx).a0());
}
