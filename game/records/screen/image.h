// Level image resources as the 2D drawers read them: frames cut into tiles
// small enough for texture memory, the vertex grids built from them, raw
// pictures, and the constants of the game's data the drawers read. All
// fields are read with the word and half-word accessors (the guest's view of
// its big-endian data).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game/records/world/world.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"

namespace game::screen {

using guest::Field;
using guest::Global;
using guest::Guest;

// The World, whose level images and resources the drawers ask for by id.
inline constexpr uint32_t kWorld = game::world::World::base;

// Load flags and mode of world_image_get and world_resource_get.
inline constexpr int32_t kImageLoadFlags = 4;
inline constexpr int32_t kGridLoadFlags = 0;
inline constexpr int32_t kLoadSync = 1;

struct ImageResource {
  static constexpr Field<int16_t> frame_count{0x00};  // frame numbers are taken modulo it
  static constexpr uint32_t frames = 0x08;            // 8 bytes a frame
  static constexpr uint32_t frame_entry_size = 8;
  static constexpr Field<uint32_t> frame_offset{0x00};  // of the entry: from the resource start
  static constexpr Field<uint8_t> frame_kind{0x04};     // of the entry
};

// Frame kind 0: every tile holds RGBA16 texels and an I4 mask; any other
// kind: I4 texels only.
inline constexpr uint8_t kFrameColourMasked = 0;
inline constexpr uint8_t kFrameIntensity = 1;

struct ImageFrame {
  static constexpr Field<uint16_t> columns{0x00};  // tiles per row
  static constexpr Field<uint16_t> rows{0x02};
  static constexpr Field<uint16_t> width{0x04};  // of the whole picture; for centring only
  static constexpr Field<uint16_t> height{0x06};
  static constexpr uint32_t tiles = 0x08;  // row by row, left to right, back to back
};

struct ImageTile {
  static constexpr Field<uint32_t> w{0x00};  // texels
  static constexpr Field<uint32_t> h{0x04};
  static constexpr uint32_t texels = 0x08;
};

// One tile of a frame.
struct Tile {
  uint32_t addr, w, h;
  uint32_t texels() const { return addr + ImageTile::texels; }
  uint32_t mask() const { return texels() + 2 * w * h; }  // kind 0: the I4 mask after the colour
};
inline Tile tile_at(const Guest& g, uint32_t addr) {
  return Tile{addr, g.read(addr, ImageTile::w), g.read(addr, ImageTile::h)};
}
// The tile after t, by the frame's kind.
inline uint32_t next_tile(const Tile& t, uint8_t kind) {
  const uint32_t area = t.w * t.h;
  return t.texels() + (kind == kFrameColourMasked ? 2 * area : 0) + (area >> 1);
}

// 20 bytes, filled by image_grid_build; embedded in its owner.
struct ImageGrid {
  static constexpr Field<uint32_t> handle{0x00};    // MemHandle of the vertices, 0 none
  static constexpr Field<uint32_t> vertices{0x04};  // QuadVertex records, four per tile in tile order
  static constexpr Field<int32_t> vertex_count{0x08};
  static constexpr Field<int32_t> width{0x0C};  // the frame's picture size, pixels
  static constexpr Field<int32_t> height{0x10};
  static constexpr uint32_t size = 0x14;
};
static_assert(ImageGrid::height.end() == ImageGrid::size);

// The microcode's vertex.
struct QuadVertex {
  static constexpr Field<int16_t> x{0x00};
  static constexpr Field<int16_t> y{0x02};
  static constexpr Field<int16_t> z{0x04};
  static constexpr Field<uint16_t> flag{0x06};
  static constexpr Field<int16_t> s{0x08};  // s10.5
  static constexpr Field<int16_t> t{0x0A};
  static constexpr Field<uint8_t> r{0x0C};
  static constexpr Field<uint8_t> g{0x0D};
  static constexpr Field<uint8_t> b{0x0E};
  static constexpr Field<uint8_t> a{0x0F};
  static constexpr uint32_t size = 0x10;
};
static_assert(QuadVertex::a.end() == QuadVertex::size);

// The corner of a 2D quad: position and texture coordinate (s10.5).
struct QuadCorner {
  int16_t x, y, s, t;
};
inline void write_corner(Guest& g, uint32_t v, QuadCorner c) {
  g.write(v, QuadVertex::x, c.x);
  g.write(v, QuadVertex::y, c.y);
  g.write(v, QuadVertex::s, c.s);
  g.write(v, QuadVertex::t, c.t);
}
// A whole vertex of a 2D quad: flag 0, opaque white.
inline void write_white_vertex(Guest& g, uint32_t v, QuadCorner c, int16_t z) {
  write_corner(g, v, c);
  g.write(v, QuadVertex::z, z);
  g.write(v, QuadVertex::flag, 0);
  for (const Field<uint8_t> channel : {QuadVertex::r, QuadVertex::g, QuadVertex::b, QuadVertex::a})
    g.write(v, channel, 255);
}

// A level resource of one block of texels: width, height, texel size, the
// texels row by row, then for 4 and 8 bits a palette of RGBA 5551 colours.
struct RawImage {
  static constexpr Field<uint16_t> w{0x00};
  static constexpr Field<uint16_t> h{0x02};
  static constexpr Field<uint16_t> bits{0x04};  // 4, 8 (colour-indexed) or 16 (RGBA 5551)
  static constexpr uint32_t texels = 0x06;
};

// The record extent_record_init fills; what it is for is not known (no
// routine of the game calls it).
struct ExtentRecord {
  static constexpr Field<uint32_t> unk_04{0x04};
  static constexpr Field<uint32_t> unk_08{0x08};
  static constexpr Field<float> a0{0x0C};
  static constexpr Field<float> b0{0x10};
  static constexpr Field<float> a1{0x14};
  static constexpr Field<float> b1{0x18};
};

// The digit image's frames 0..9 show the digits.
inline constexpr int32_t kDigitImage = 4;
inline constexpr uint32_t kNumberDigits = 0x800E9458;  // u8[16], least significant first
inline constexpr uint32_t kNumberDigitsMax = 16;
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kNumberDigits, kNumberDigitsMax));

// Constants of the game's data image that the image drawers read.
namespace image_data {

inline constexpr Global<float> rgba16_coord_scale{0x800A98FC};  // screen pixels to 10.2, colour tiles
inline constexpr Global<float> i4_coord_scale{0x800A9900};      // the same, intensity tiles
inline constexpr Global<float> centring{0x800A9904};            // image_draw's share of the picture size
// image_draw's count-downs: the first, the later rows' columns (and each
// row), and each tile; one set per frame kind.
struct CountDown {
  Global<float> first, row, tile;
};
inline constexpr CountDown kColourCountDown{{0x800A9920}, {0x800A9934}, {0x800A9930}};
inline constexpr CountDown kIntensityCountDown{{0x800A9908}, {0x800A991C}, {0x800A9918}};
// image_draw_scaled's full meter, and its screen pixels to 10.2 of the
// vertical and the horizontal meter.
inline constexpr Global<float> meter_full{0x800A9860};
inline constexpr Global<float> meter_coord_scale_v{0x800A9864};
inline constexpr Global<float> meter_coord_scale_h{0x800A9868};
inline constexpr Global<float> number_shadow_offset{0x800A986C};  // pixels, both axes
inline constexpr uint32_t kDigitWidths = 0x800B1488;              // s16 per digit 0..9, pixels
// Texels to bytes of the raw pictures: row bytes and strip offsets.
inline constexpr Global<float> raw_row_bytes{0x800A9970};
inline constexpr Global<float> raw_column_bytes{0x800A9980};
}  // namespace image_data

}  // namespace game::screen
