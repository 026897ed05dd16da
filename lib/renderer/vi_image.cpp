/*
 * Reads the VI registers into a ViImage; a null register pointer counts as 0, and a blank screen
 * returns early with width 0 but its aspect set.
 */
#include "lib/renderer/vi_image.h"

#include <algorithm>

namespace RT64 {

namespace {

uint32_t reg(const uint32_t* r) { return r ? *r : 0; }

double picture_aspect(const UserConfiguration& c) {
  using AR = UserConfiguration::AspectRatio;
  if (c.aspectRatio == AR::Expand || c.extAspectRatio == AR::Expand) return 0;
  if (c.extAspectRatio == AR::Manual) return c.extAspectTarget;
  return 4.0 / 3.0;
}

}  // namespace

ViImage vi_image(const Application& app) {
  const RendererCoreInfo& core = app.core;
  ViImage vi;
  vi.aspect = picture_aspect(app.publishedConfig);
  const uint32_t type = reg(core.vi_status) & 3;  // 2: 16-bit, 3: 32-bit, else blank
  const uint32_t width = std::min(reg(core.vi_width) & 0xFFF, 2048u);
  if (type < 2 || width == 0 || !core.rdram) return vi;
  vi.bpp = type == 3 ? 4 : 2;
  const uint32_t origin = reg(core.vi_origin) & 0xFFFFFF;
  const uint32_t line = width * vi.bpp;
  // An origin smaller than one line is kept, because the unsigned subtraction would wrap.
  vi.start = origin >= line ? origin - line : origin;
  const uint32_t v_start = reg(core.vi_v_start), y_scale = reg(core.vi_y_scale) & 0xFFF;
  const uint32_t vs = (v_start >> 16) & 0x3FF, ve = v_start & 0x3FF;
  // Start 37, end 511 and scale 0x400 give 474 / 2 = 237 lines. Without a usable extent or scale,
  // a width of 320 gives 240.
  const uint32_t height = (ve > vs && y_scale) ? (((ve - vs) / 2) * y_scale) >> 10 : width * 3 / 4;
  vi.width = width;
  vi.height = std::clamp(height, 1u, 2048u);
  return vi;
}

}  // namespace RT64
