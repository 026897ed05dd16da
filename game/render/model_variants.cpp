// The ground shadow quad (0x0020C2E4) and the six immediate draws of one
// model group that actor and behaviour code call (0x0020DDA8 .. 0x0020EA4C).
// The six differ only in where they take the matrices, the lights and the
// colour indices that pick the texture images of flagged parts.
#include "game/render/model_variants.h"

#include "game/guest/registry.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/render/draw_queue.h"
#include "game/render/draw_steps.h"
#include "game/render/sym.h"
#include "game/render/texture.h"

namespace game::render {

using game::actor::Actor;
using game::actor::ActorStateController;
using game::actor::DrawRecord;
using guest::Guest;
using kernel::dl_append;

namespace {

constexpr uint32_t kVariantLoadFlags = 4;
constexpr int32_t kFlashTint = 3;

// The shadow image: 16 x 16 8-bit intensity, loaded as 128 16-bit words.
constexpr uint32_t kShadowLoadTile = 7, kShadowRenderTile = 0;
constexpr uint32_t kShadowLastWord = 127, kShadowDxt = 0x400;
constexpr uint32_t kShadowLine = 2;
constexpr uint32_t kShadowExtent = gbi::fixed_coord(15);

struct VariantDraw {
  uint32_t model, segment1, segment2, lights;
  bool geometry;
  int32_t group;
  uint32_t load_flags;
};

template <class Colour>
void draw_variant(Guest& g, const VariantDraw& d, Colour colour) {
  const uint32_t data = touch_model_data(g, d.model);
  emit_draw_prefix(g, gbi::set_segment(1, d.segment1), data, d.segment2, d.geometry, d.lights);
  emit_group_parts(g, model_group(g, data, d.group), 1, 1, d.load_flags, colour);
}

// The tinted draws' rule: parts with own_flag take the owner's index, else
// parts with arg_flag the argument unless it is -1, else 0.
int8_t pick(uint32_t flags, uint32_t own_flag, int8_t own, uint32_t arg_flag, int8_t arg) {
  if (flags & own_flag) return own;
  if ((flags & arg_flag) && arg != -1) return arg;
  return 0;
}

int8_t byte_of(const Guest& g, uint32_t record, Field<uint8_t> f) { return static_cast<int8_t>(g.read(record, f)); }

void draw_tinted(Guest& g, uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                 uint32_t segment2, int8_t group, int8_t colour, uint32_t own_flag, Field<uint8_t> own,
                 uint32_t arg_flag) {
  draw_variant(g, {model, segment1, segment2, lights, geometry != 0, group, kVariantLoadFlags},
               [&](uint32_t flags) { return pick(flags, own_flag, byte_of(g, owner, own), arg_flag, colour); });
}

// The Actor's own: its node matrices, this frame's light sample and its lit flag.
VariantDraw actor_draw(const Guest& g, uint32_t actor, uint32_t record) {
  const uint32_t parity = kernel::words::frame_parity.get(g);
  return {g.read(record, DrawRecord::model),
          g.read(actor, Actor::node_matrices),
          0,
          actor + Actor::light_even + Actor::light_sample_size * parity,
          (g.read(actor, Actor::flags) & game::actor::kActorLit) != 0,
          g.read(record, DrawRecord::variant),
          0};
}

void set_tint_mode(Guest& g, int32_t mode) { g.write(ModelTint::base, ModelTint::mode, mode); }

}  // namespace

/// 0x0020C2E4 draw_shadow_quad: a0 MtxFixed, a1 quad variant (0 or other),
/// a2 alpha 0..255. The ground shadow of actors and objects as one white
/// textured quad of that alpha; the static quad lists set their own modes,
/// so both render-state caches and the texture cache are forgotten.
void draw_shadow_quad(Guest& g, uint32_t matrix, int32_t variant, int32_t alpha) {
  dl_append(g, gbi::set_texture_image(gbi::kFmtI, gbi::kSiz16, 1, data::kShadowImage));
  gbi::TileDesc load;
  load.fmt = gbi::kFmtI, load.siz = gbi::kSiz16, load.tile = kShadowLoadTile;
  load.cms = load.cmt = gbi::kTexClamp;
  dl_append(g, gbi::set_tile(load));
  dl_append(g, gbi::load_sync());
  dl_append(g, gbi::load_block(kShadowLoadTile, 0, 0, kShadowLastWord, kShadowDxt));
  dl_append(g, gbi::pipe_sync());
  gbi::TileDesc render = load;
  render.siz = gbi::kSiz8, render.line = kShadowLine, render.tile = kShadowRenderTile;
  dl_append(g, gbi::set_tile(render));
  dl_append(g, gbi::set_tile_size(kShadowRenderTile, 0, 0, kShadowExtent, kShadowExtent));
  dl_append(g, gbi::set_prim_color(0, 0, 0xFFFFFF00u | (static_cast<uint32_t>(alpha) & 0xFF)));
  dl_append(g, gbi::mtx(matrix, gbi::kMtxLoad));
  dl_append(g, gbi::dl(variant == 0 ? data::kShadowQuadList0 : data::kShadowQuadList1));
  render_modes_invalidate(g);
  tex_cache_invalidate(g);
}
GUEST_ROUTINE(draw_shadow_quad);

/// 0x0020DDA8 model_draw_tinted_1: a0 owner record, a1 model MemHandle, a2
/// segment-1 address, a3 lights (0 none); stack: geometry flag, segment-2
/// address (0: entry 0), s8 group, s8 colour index. kMatColourB parts take
/// the owner's byte +0x2E7, kMatColourA parts the argument.
void model_draw_tinted_1(Guest& g, uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                         uint32_t segment2, int8_t group, int8_t colour) {
  draw_tinted(g, owner, model, segment1, lights, geometry, segment2, group, colour, kMatColourB, Actor::colour_2e7,
              kMatColourA);
}
GUEST_ROUTINE(model_draw_tinted_1);

/// 0x0020E030 model_draw_tinted_2: as model_draw_tinted_1; kMatColourA
/// parts take the owner's byte +0x35D, kMatColourB parts the argument.
void model_draw_tinted_2(Guest& g, uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                         uint32_t segment2, int8_t group, int8_t colour) {
  draw_tinted(g, owner, model, segment1, lights, geometry, segment2, group, colour, kMatColourA, Actor::colour_35d,
              kMatColourB);
}
GUEST_ROUTINE(model_draw_tinted_2);

/// 0x0020E2B8 model_draw_tinted_3: as model_draw_tinted_1 with the owner's
/// byte +0x2EF.
void model_draw_tinted_3(Guest& g, uint32_t owner, uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                         uint32_t segment2, int8_t group, int8_t colour) {
  draw_tinted(g, owner, model, segment1, lights, geometry, segment2, group, colour, kMatColourB, Actor::colour_2ef,
              kMatColourA);
}
GUEST_ROUTINE(model_draw_tinted_3);

/// 0x0020E540 model_draw_tinted_args: a0 model MemHandle, a1 segment-1
/// address, a2 lights, a3 geometry flag; stack: segment-2 address, s8
/// group, s8 colour index A, s8 colour index B. kMatColourB parts take B,
/// kMatColourA parts A unless it is -1.
void model_draw_tinted_args(Guest& g, uint32_t model, uint32_t segment1, uint32_t lights, int32_t geometry,
                            uint32_t segment2, int8_t group, int8_t colour_a, int8_t colour_b) {
  draw_variant(g, {model, segment1, segment2, lights, geometry != 0, group, kVariantLoadFlags},
               [&](uint32_t flags) { return pick(flags, kMatColourB, colour_b, kMatColourA, colour_a); });
}
GUEST_ROUTINE(model_draw_tinted_args);

/// 0x0020E7CC model_draw_actor: a0 Actor, a1 not read, a2 DrawRecord. The
/// record's model and group with the Actor's node matrices and this frame's
/// light sample; kMatColourA parts take its byte +0x2E7, kMatColourB parts
/// +0x2EB.
void model_draw_actor(Guest& g, uint32_t actor, guest::Unread, uint32_t record) {
  draw_variant(g, actor_draw(g, actor, record), [&](uint32_t flags) -> int8_t {
    if (flags & kMatColourA) return byte_of(g, actor, Actor::colour_2e7);
    if (flags & kMatColourB) return byte_of(g, actor, Actor::colour_2eb);
    return 0;
  });
}
GUEST_ROUTINE(model_draw_actor);

/// 0x0020EA4C model_draw_flash (also model_draw_actor_2): a0 Actor, a1 its
/// controller (the flash timer), a2 DrawRecord. As model_draw_actor under a
/// grey flash tint that fades with the timer, which runs down by frame_step
/// to 0; kMatColourA parts take the byte +0x2E7. Leaves the tint off.
void model_draw_flash(Guest& g, uint32_t actor, uint32_t timer, uint32_t record) {
  const float t = g.read(timer, ActorStateController::hit_flash_timer);
  if (t > 0.0f) {
    const float grey = data::flash_grey.get(g);
    set_tint_mode(g, kFlashTint);
    g.write(ModelTint::base, ModelTint::r, grey);
    g.write(ModelTint::base, ModelTint::g, grey);
    g.write(ModelTint::base, ModelTint::b, grey);
    g.write(ModelTint::base, ModelTint::alpha, t * data::flash_alpha_scale.get(g));
    const float left = t - kernel::words::frame_step.get(g);
    g.write(timer, ActorStateController::hit_flash_timer, left > 0.0f ? left : 0.0f);
  } else {
    set_tint_mode(g, 0);
  }
  draw_variant(g, actor_draw(g, actor, record), [&](uint32_t flags) -> int8_t {
    return (flags & kMatColourA) ? byte_of(g, actor, Actor::colour_2e7) : 0;
  });
  set_tint_mode(g, 0);
}
GUEST_ROUTINE(model_draw_flash);

}  // namespace game::render
