// Building blocks of the agreement tests' scenes: textures of every format
// in guest memory, their loads into TMEM, and the frame's set-up.
#pragma once

#include <cstdint>

#include "lib/guest/gbi.h"
#include "tools/dlkit/dl.h"

namespace vktest {

inline constexpr uint32_t kViewport = 0x80300000, kProjection = 0x80300040, kModel = 0x80300080;
inline constexpr uint32_t kLights = 0x80300100, kPalette = 0x80302000, kTextures = 0x80310000;
inline constexpr uint32_t kVerts = 0x80400000;

// A texture format the RDP reads.
struct TexFormat {
  const char* name;
  gbi::ImageFormat fmt;
  gbi::TexelSize siz;
  gbi::TextureLut tlut;  // colour-indexed: the palette's format
};
inline constexpr TexFormat kTexFormats[] = {
    {"rgba16", gbi::kFmtRgba, gbi::kSiz16, gbi::kTlutNone},  {"rgba32", gbi::kFmtRgba, gbi::kSiz32, gbi::kTlutNone},
    {"ia16", gbi::kFmtIa, gbi::kSiz16, gbi::kTlutNone},      {"ia8", gbi::kFmtIa, gbi::kSiz8, gbi::kTlutNone},
    {"ia4", gbi::kFmtIa, gbi::kSiz4, gbi::kTlutNone},        {"i8", gbi::kFmtI, gbi::kSiz8, gbi::kTlutNone},
    {"i4", gbi::kFmtI, gbi::kSiz4, gbi::kTlutNone},          {"ci8_rgba", gbi::kFmtCi, gbi::kSiz8, gbi::kTlutRgba16},
    {"ci4_rgba", gbi::kFmtCi, gbi::kSiz4, gbi::kTlutRgba16}, {"ci8_ia", gbi::kFmtCi, gbi::kSiz8, gbi::kTlutIa16},
};

// A 16 x 16 texture of the format at addr: gradients and checks in every
// channel, and its palettes (256 RGBA16 and IA16 entries) at kPalette.
void write_texture(uint8_t* rdram, uint32_t addr, const TexFormat& f);
// Loads the 16 x 16 texture at addr into TMEM (with its palette) as tile
// `tile`, wrapping (cm: gbi::kTexMirror, kTexClamp), the other-mode high
// word's look-up field set by the caller.
void load_texture(dlkit::Builder& b, uint32_t addr, const TexFormat& f, uint32_t tile, uint32_t cm = 0);

// Combine words of one (A - B) * C + D for colour and alpha, in both cycles.
void combine(dlkit::Builder& b, uint32_t a, uint32_t bb, uint32_t c, uint32_t d, uint32_t aa, uint32_t ab, uint32_t ac,
             uint32_t ad);

// The depth image far, its set-up, and the picture filled with the word.
void clear(dlkit::Builder& b, uint32_t fill, bool color32 = false);
// A perspective camera over the 320 x 240 screen looking down -z, one
// directional light and an ambient one.
void perspective_camera(uint8_t* rdram, dlkit::Builder& b);
// Model space as screen pixels (x right, y down, 0..320 x 0..240), z
// -1000..1000 the depth range.
void screen_camera(uint8_t* rdram, dlkit::Builder& b);

}  // namespace vktest
