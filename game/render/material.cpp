// The material-state emitter (0x0020C438): before a model part's list is
// called, the colours, texture load, combine, render and geometry modes of
// its material, and whether the part is drawn this frame at all.
#include "game/render/material.h"

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/render/render_modes.h"
#include "game/render/sym.h"
#include "game/render/texture.h"
#include "lib/guest/numeric.h"

namespace game::render {

using guest::Guest;
using kernel::dl_append;

namespace {

constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r << 24 | g << 16 | b << 8 | a; }

uint8_t tint_byte(const Guest& g, Field<float> f) {
  return static_cast<uint8_t>(guest::f32_to_s64(g.read(ModelTint::base, f)));
}
int32_t tint_mode(const Guest& g) { return g.read(ModelTint::base, ModelTint::mode); }

uint32_t prim_rgb_alpha(const Guest& g, uint32_t m, uint32_t alpha) {
  return rgba(g.read(m, Material::prim_r), g.read(m, Material::prim_g), g.read(m, Material::prim_b), alpha);
}
uint32_t env_of(const Guest& g, uint32_t m, uint32_t alpha) {
  return rgba(g.read(m, Material::env_r), g.read(m, Material::env_g), g.read(m, Material::env_b), alpha);
}

// Combine ids of the tint modes 1-2, 3, 4-5, 6 and 7 of one branch.
struct TintIds {
  int32_t fade, flash, fill, prim_fade, mix;
};
constexpr TintIds kUntexturedTint{20, 21, 23, 17, 22};
constexpr TintIds kFlatTint{7, 8, 10, 11, 9};
constexpr TintIds kShadedTint{14, 15, 16, 17, 9};

// The tint's environment colour, then the branch's id of a non-zero tint
// mode; mode 6 also puts the tint's primitive alpha on the material's colour.
// Modes beyond 7 choose no id.
int32_t tinted_combine(Guest& g, uint32_t m, int32_t tint, const TintIds& ids) {
  dl_append(g, gbi::set_env_color(rgba(tint_byte(g, ModelTint::r), tint_byte(g, ModelTint::g),
                                       tint_byte(g, ModelTint::b), tint_byte(g, ModelTint::alpha))));
  switch (tint) {
    case 1:
    case 2: return ids.fade;
    case 3: return ids.flash;
    case 4:
    case 5: return ids.fill;
    case 6:
      dl_append(g, gbi::set_prim_color(0, 0, prim_rgb_alpha(g, m, tint_byte(g, ModelTint::prim_alpha))));
      return ids.prim_fade;
    case 7: return ids.mix;
    default: return kNoMode;
  }
}

void emit_untextured(Guest& g, uint32_t m, uint32_t flags, int32_t tint) {
  const uint32_t o = PrimColourOverride::base;
  const bool rgb_on = g.read(o, PrimColourOverride::rgb_on) != 0;
  const bool alpha_on = g.read(o, PrimColourOverride::alpha_on) != 0;
  dl_append(g, gbi::pipe_sync());
  dl_append(g,
            gbi::set_prim_color(0, 0,
                                rgba(rgb_on ? g.read(o, PrimColourOverride::r) : g.read(m, Material::prim_r),
                                     rgb_on ? g.read(o, PrimColourOverride::g) : g.read(m, Material::prim_g),
                                     rgb_on ? g.read(o, PrimColourOverride::b) : g.read(m, Material::prim_b),
                                     alpha_on ? g.read(o, PrimColourOverride::alpha) : g.read(m, Material::prim_a))));
  dl_append(g, gbi::texture(0, 0, 0, 0, false));
  int32_t id;
  if (flags & kMatFlat)
    id = 18;
  else if (tint == 0)
    id = 19;
  else
    id = tinted_combine(g, m, tint, kUntexturedTint);
  if (id != kNoMode) set_combine_mode(g, id);
}

// The colours and combine id of a textured material, after its texture load.
int32_t textured_combine(Guest& g, uint32_t m, uint32_t flags, int32_t tint, uint32_t variant) {
  const bool flat = (flags & kMatFlat) != 0, mip = (flags & kMatMipMapped) != 0;
  if (flags & kMatEnvColour) {
    const uint32_t alpha = tint != 0 ? tint_byte(g, ModelTint::alpha) : g.read(m, Material::prim_a);
    dl_append(g, gbi::set_env_color(env_of(g, m, alpha)));
    if (flat) return (flags & kMatNoFog) ? (tint != 0 ? 1 : 0) : 2;
    return (flags & kMatNoFog) ? 3 : 4;
  }
  const uint32_t env = env_of(g, m, g.read(m, Material::env_a));
  if (flat && mip) {
    if (variant != 4 && variant != 5) return 5;
    dl_append(g, gbi::set_env_color(env));
    return 33;
  }
  if (flat) return tint == 0 ? 6 : tinted_combine(g, m, tint, kFlatTint);
  if (mip) {
    if (variant != 4 && variant != 5) return 12;
    dl_append(g, gbi::set_env_color(env));
    return variant == 4 ? 35 : 34;
  }
  return tint == 0 ? 13 : tinted_combine(g, m, tint, kShadedTint);
}

// False when the part is not drawn this frame; then nothing was appended.
bool emit_textured(Guest& g, uint32_t m, uint32_t flags, int32_t tint, int8_t colour_index, uint32_t load_flags) {
  const uint32_t tex = m + Material::tex;
  const uint32_t mem = tex_request_load(g, tex, load_flags, 0);
  if (mem == 0) return false;  // still loading
  guest::GuestFrame frame(g, TexDesc::size);
  const uint32_t desc = frame.addr();
  tex_resolve(g, mem, desc);
  const uint32_t header = g.read(desc, TexDesc::header);
  const uint32_t images = static_cast<uint32_t>(g.read(desc, TexDesc::images));
  const uint32_t palettes = static_cast<uint32_t>(g.read(desc, TexDesc::palettes));
  // deviation: the console divides by zero for a resource without images, or
  // an animated material whose texture has no animation step; such a part
  // is skipped as a still-loading one.
  const uint32_t step = header != 0 ? g.read(header, TexHeader::anim_step) : 0;
  if (images == 0 || (colour_index < 0 && step == 0)) {
    guest::call_guest(g, sym::res_release, guest::unread, mem);
    return false;
  }
  const uint32_t frame_no =
      colour_index >= 0 ? static_cast<uint32_t>(colour_index) : kernel::words::mode_frame_count.get(g) / step;
  const uint32_t image = frame_no % images;
  const uint32_t palette = palettes != 0 ? frame_no % palettes : 0;

  const uint32_t log2_w = g.read(header, TexHeader::log2_w), log2_h = g.read(header, TexHeader::log2_h);
  const bool gen = (flags & kMatTexGen) != 0;
  const int32_t s = gen ? static_cast<int32_t>(guest::shl32(1, log2_w + 6)) : g.read(m, Material::s_scale);
  const int32_t t = gen ? static_cast<int32_t>(guest::shl32(1, log2_h + 6)) : g.read(m, Material::t_scale);
  const uint32_t clamp = (flags & kMatClamp) ? gbi::kTexClamp : 0;
  const uint32_t s_flags = clamp | ((flags & (kMatMirror | kMatMirrorS)) ? gbi::kTexMirror : 0);
  const uint32_t t_flags = clamp | ((flags & (kMatMirror | kMatMirrorT)) ? gbi::kTexMirror : 0);
  tex_load(g, tex, mem, static_cast<int32_t>(image), static_cast<int32_t>(palette), s, t, s_flags, t_flags, 0);

  if (flags & kMatMipMapped) dl_append(g, gbi::set_texture_lod(true));
  dl_append(g, gbi::set_prim_color(g.read(header, TexHeader::min_level), 0,
                                   prim_rgb_alpha(g, m, g.read(m, Material::prim_a))));
  const int32_t id = textured_combine(g, m, flags, tint, g.read(header, TexHeader::variant));
  if (id != kNoMode) set_combine_mode(g, id);
  guest::call_guest(g, sym::res_release, guest::unread, mem);
  return true;
}

int32_t render_mode_of(uint32_t flags, int32_t tint, bool interpenetrating, bool image_read) {
  if ((flags & kMatTranslucent) || tint == 1 || tint == 4 || tint == 6) {
    if (flags & kMatNoFog) return 3;  // cloud-style coverage
    if (tint != 0) return 5;
    return (flags & kMatDecal) ? 4 : 1;
  }
  if (flags & kMatCutOut) return 6;
  if (flags & kMatDecal) return 7;
  if (interpenetrating) return image_read ? 8 : 9;
  return image_read ? 10 : 11;
}

void emit_geometry_mode(Guest& g, uint32_t flags, int32_t tint) {
  const uint32_t all =
      gbi::kGeomShade | gbi::kGeomCullBack | gbi::kGeomLighting | gbi::kGeomTextureGen | gbi::kGeomShadingSmooth;
  const bool fog = (flags & kMatNoFog) == 0;
  uint32_t set = gbi::kGeomShade | gbi::kGeomShadingSmooth;
  if (!(flags & kMatTwoSided)) set |= gbi::kGeomCullBack;
  if (fog) set |= gbi::kGeomFog;
  if (flags & kMatTexGen) set |= gbi::kGeomTextureGen;
  if ((flags & kMatTexGen) || tint == 7 || !(flags & (kMatFlat | kMatNoLighting))) set |= gbi::kGeomLighting;
  dl_append(g, gbi::geometry_mode(fog ? all : all | gbi::kGeomFog, 0));
  dl_append(g, gbi::geometry_mode(0, set));
}

}  // namespace

/// 0x0020C438 material_emit: a0 Material, a1 interpenetrating, a2
/// image-read blend (both choose among the opaque render modes), a3 s8
/// colour index (the texture's frame; negative: animated by frame_clock);
/// stack word: load flags of the texture request. Returns 1 with the
/// material's state appended, 0 to skip the part (a translucent material of
/// alpha 0 or a texture still loading), then with nothing appended.
int32_t material_emit(Guest& g, uint32_t material, int32_t interpenetrating, int32_t image_read, int8_t colour_index,
                      uint32_t load_flags) {
  const uint32_t flags = g.read(material, Material::flags);
  if ((flags & kMatTranslucent) && g.read(material, Material::prim_a) == 0) return 0;
  const int32_t tint = tint_mode(g);
  if (g.read(material + Material::tex, TexHandle::key) == 0) {
    emit_untextured(g, material, flags, tint);
  } else if (!emit_textured(g, material, flags, tint, colour_index, load_flags)) {
    return 0;
  }
  set_render_mode(g, render_mode_of(flags, tint, interpenetrating != 0, image_read != 0));
  emit_geometry_mode(g, flags, tint);
  return 1;
}
GUEST_ROUTINE(material_emit);

}  // namespace game::render
