// Wrappers for the video interface. The VI thread is the runtime's own, so
// the console's VI manager needs nothing.
#include "lib/runtime/guest_words.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/os_wrappers.h"

using namespace rt;

RECOMP_FUNC void create_vi_manager_recomp(uint8_t*, recomp_context*) {}

// a0 queue, a1 message, a2 retraces per message.
RECOMP_FUNC void vi_set_event_recomp(uint8_t*, recomp_context* ctx) {
  Runtime::for_caller().set_vi_event(gw::arg(ctx, 0), gw::arg(ctx, 1), gw::arg(ctx, 2));
}

// a0 frame buffer, shown from the next retrace on.
RECOMP_FUNC void vi_swap_buffer_recomp(uint8_t*, recomp_context* ctx) { set_next_framebuffer(gw::arg(ctx, 0)); }

RECOMP_FUNC void vi_get_current_framebuffer_recomp(uint8_t*, recomp_context* ctx) {
  gw::set_v0(ctx, Runtime::for_caller().vi().current_framebuffer());
}

RECOMP_FUNC void vi_black_recomp(uint8_t*, recomp_context* ctx) {
  Runtime::for_caller().vi().set_black(gw::arg(ctx, 0) != 0);
}

// a0 the 80-byte display mode record.
RECOMP_FUNC void vi_set_mode_recomp(uint8_t* rdram, recomp_context* ctx) {
  uint32_t words[vi_mode::words];
  for (int i = 0; i < vi_mode::words; i++) words[i] = gw::word(rdram, gw::arg(ctx, 0) + 4u * static_cast<uint32_t>(i));
  Runtime::for_caller().vi().set_mode(words);
}

// f12 the factor.
RECOMP_FUNC void vi_set_y_scale_recomp(uint8_t*, recomp_context* ctx) {
  Runtime::for_caller().vi().set_y_scale(ctx->f[12].fl);
}

RECOMP_FUNC void vi_set_special_features_recomp(uint8_t*, recomp_context* ctx) {
  Runtime::for_caller().vi().set_special_features(gw::arg(ctx, 0));
}
