// Image frames drawn as texture rectangles, through vertex grids, and as
// digit strings: guest 0x00265C38 .. 0x00269888. Each draw takes its own
// reference to the level image and gives it back before it returns.
#include "game/screen/image_draw.h"

#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/resource.h"
#include "game/records/screen/text_state.h"
#include "game/screen/draw2d_calls.h"
#include "game/screen/image_tiles.h"
#include "lib/guest/numeric.h"

namespace game::screen {

namespace {

using guest::f32_to_s32;

constexpr uint32_t kShadowColour = 0x000000A0;  // black, alpha 160

int16_t trunc16(float v) { return static_cast<int16_t>(f32_to_s32(v)); }
float unsigned_float(uint32_t v) { return static_cast<float>(v); }

// Every tile of a frame from (left, top), rows and columns counted down in
// floats as the game counts them.
void draw_frame_tiles(Guest& g, FrameRef f, float left, float top, float sx, float sy) {
  const uint32_t rows = g.read(f.addr, ImageFrame::rows), columns = g.read(f.addr, ImageFrame::columns);
  const bool colour = f.kind == kFrameColourMasked;
  const image_data::CountDown& cd = colour ? image_data::kColourCountDown : image_data::kIntensityCountDown;
  if (rows == 0) return;
  uint32_t tile = f.addr + ImageFrame::tiles;
  float y = top;
  float rows_left = unsigned_float(rows) - cd.first.get(g);
  for (bool first_row = true;; first_row = false) {
    if (columns != 0) {
      float x = left;
      float columns_left = unsigned_float(columns) - (first_row ? cd.first : cd.row).get(g);
      Tile t{};
      for (;;) {
        t = tile_at(g, tile);
        if (colour)
          image_tile_draw_rgba16_i4(g, t.texels(), t.mask(), x, y, t.w, t.h, sx, sy);
        else
          image_tile_draw_i4(g, t.texels(), x, y, t.w, t.h, sx, sy);
        x = x + unsigned_float(t.w) * sx;
        tile = next_tile(t, f.kind);
        if (columns_left == 0.0f) break;
        columns_left = columns_left - cd.tile.get(g);
      }
      y = y + unsigned_float(t.h) * sy;
    }
    if (rows_left == 0.0f) break;
    rows_left = rows_left - cd.row.get(g);
  }
}

// A frame through the vertex grid: per tile its texture load, its four
// vertices into slots 0..3 and two triangles.
void draw_grid_tiles(Guest& g, FrameRef f, uint32_t vertices) {
  const uint32_t rows = g.read(f.addr, ImageFrame::rows), columns = g.read(f.addr, ImageFrame::columns);
  const bool colour = f.kind == kFrameColourMasked;
  uint32_t tile = f.addr + ImageFrame::tiles, v = 0;
  for (uint32_t r = 0; r < rows; r++) {
    for (uint32_t c = 0; c < columns; c++) {
      const Tile t = tile_at(g, tile);
      if (colour)
        dl_load_texture_rgba16_i4(g, t.texels(), t.mask(), t.w, t.h);
      else
        load_texture_i(g, t.texels(), t.w, t.h);
      dl_append(g, gbi::vtx(vertices + QuadVertex::size * v, 4, 0));
      //! faithful: the two kinds wind their triangles in opposite orders.
      dl_append(g, colour ? gbi::tri2(0, 1, 2, 2, 3, 0) : gbi::tri2(2, 1, 0, 0, 3, 2));
      v += 4;
      tile = next_tile(t, f.kind);
    }
  }
}

// A frame given by address through its grid's vertices.
void draw_through_grid(Guest& g, FrameRef f, uint32_t grid) {
  const uint32_t vertices = g.read(grid, ImageGrid::vertices);
  // deviation: as in image_grid_draw, a grid whose build failed draws nothing.
  if (vertices != 0) draw_grid_tiles(g, f, vertices);
}

// Guest memory of image_grid_build's vertex buffers.
constexpr int32_t kGridBuildLoadFlags = 3;
constexpr uint32_t kGridMemFlags = 0x23;

// Every tile of a frame from (x, y), row by row; the pen moves by each tile's
// width and, after a row, by the height of the row's last tile.
template <class DrawTile>
void walk_tile_grid(Guest& g, uint32_t frame, uint8_t kind, float x, float y, float sx, float sy, DrawTile draw) {
  const uint32_t rows = g.read(frame, ImageFrame::rows), columns = g.read(frame, ImageFrame::columns);
  uint32_t tile = frame + ImageFrame::tiles;
  float pen_y = y;
  for (uint32_t r = 0; r < rows; r++) {
    float pen_x = x;
    Tile t{};
    for (uint32_t c = 0; c < columns; c++) {
      t = tile_at(g, tile);
      draw(t, pen_x, pen_y);
      pen_x = pen_x + unsigned_float(t.w) * sx;
      tile = next_tile(t, kind);
    }
    pen_y = pen_y + unsigned_float(t.h) * sy;
  }
}

}  // namespace

/// 0x00265C38 number_draw: the decimal digits of |value| with the digit
/// image, padded with leading zeros to min_digits (at most 16); from x to
/// the right, or ending at x when right_align is set. No minus sign.
void number_draw(Guest& g, int32_t value, float x, float y, float sx, float sy, int32_t right_align, int32_t shadow,
                 int32_t min_digits) {
  // The most negative value keeps its magnitude as an unsigned word.
  uint32_t n = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  int32_t count = 0;
  do {
    g.write_u8(kNumberDigits + static_cast<uint32_t>(count++), static_cast<uint8_t>(n % 10));
    n /= 10;
  } while (n != 0);
  while (count < min_digits) g.write_u8(kNumberDigits + static_cast<uint32_t>(count++), 0);

  if (shadow != 0) {
    dl_append(g, gbi::set_prim_color(0, 0, kShadowColour));
    dl_append(g, gbi::set_env_color(kShadowColour));
    const float d = image_data::number_shadow_offset.get(g);
    digit_buffer_draw(g, right_align, count, x + d, y + d, sx, sy);
  }
  const uint32_t rgb = (static_cast<uint32_t>(g.read(TextState::base, TextState::colour_r)) & 0xFF) << 24 |
                       (static_cast<uint32_t>(g.read(TextState::base, TextState::colour_g)) & 0xFF) << 16 |
                       (static_cast<uint32_t>(g.read(TextState::base, TextState::colour_b)) & 0xFF) << 8;
  dl_append(g, gbi::set_prim_color(0, 0, rgb | 0xFF));
  dl_append(g, gbi::set_env_color(rgb | 0xFF));
  digit_buffer_draw(g, right_align, count, x, y, sx, sy);
}
GUEST_ROUTINE(number_draw);

/// 0x0026777C image_draw: a level image frame with its top-left corner at
/// (x, y) screen pixels, or centred there; kind 0 frames as colour tiles
/// with masks, others as intensity tiles.
void image_draw(Guest& g, int32_t id, int32_t frame, int32_t x, int32_t y, float sx, float sy, int32_t centre) {
  const uint32_t handle = level_image(g, id, kImageLoadFlags);
  if (handle == 0) return;
  const FrameRef f = image_frame_of(g, handle, frame);
  if (f.addr == 0) {
    release(g, handle);
    return;
  }
  int32_t x0 = x, y0 = y;
  if (centre != 0) {
    const float c = image_data::centring.get(g);
    const auto sx16 = static_cast<float>(static_cast<int16_t>(x)), sy16 = static_cast<float>(static_cast<int16_t>(y));
    x0 = f32_to_s32(sx16 - static_cast<float>(g.read(f.addr, ImageFrame::width)) * sx * c);
    y0 = f32_to_s32(sy16 - static_cast<float>(g.read(f.addr, ImageFrame::height)) * sy * c);
  }
  draw_frame_tiles(g, f, static_cast<float>(static_cast<int16_t>(x0)), static_cast<float>(static_cast<int16_t>(y0)), sx,
                   sy);
  touch(g, handle);
  release(g, handle);
}
GUEST_ROUTINE(image_draw);

/// 0x00267D94 image_grid_draw: a level image frame through the vertex grid
/// built for it.
void image_grid_draw(Guest& g, int32_t id, int32_t frame, uint32_t grid) {
  const uint32_t vertices = g.read(grid, ImageGrid::vertices);
  // deviation: the console draws a grid whose build failed from vertex address 0; it draws nothing.
  if (vertices == 0) return;
  const uint32_t handle = level_image(g, id, kGridLoadFlags);
  if (handle == 0) return;
  const FrameRef f = image_frame_of(g, handle, frame);
  if (f.addr == 0) {
    release(g, handle);
    return;
  }
  draw_grid_tiles(g, f, vertices);
  touch(g, handle);
  release(g, handle);
}
GUEST_ROUTINE(image_grid_draw);

/// 0x00268010 image_grid_build: four white vertices per tile of the frame,
/// laid out as the tiles are, in new memory; the image itself is freed, the
/// draws load its texels again. An empty grid (handle and count 0) when the
/// image or the memory is missing.
void image_grid_build(Guest& g, int32_t id, int32_t frame, uint32_t grid) {
  g.write(grid, ImageGrid::handle, 0u);
  g.write(grid, ImageGrid::vertices, 0u);
  g.write(grid, ImageGrid::vertex_count, 0);
  const uint32_t image = level_image(g, id, kGridBuildLoadFlags);
  if (image == 0) return;
  //! faithful: mem_free, not res_release; the kernel keeps data a frame in flight still draws.
  const auto free_image = [&] { call_guest(g, sym::mem_free, guest::unread, image); };
  const FrameRef f = image_frame_of(g, image, frame);
  // deviation: the console reads the frame at address 0 when the image has none; the grid stays empty.
  if (f.addr == 0) return free_image();
  const uint32_t rows = g.read(f.addr, ImageFrame::rows), columns = g.read(f.addr, ImageFrame::columns);
  const uint32_t count = 4 * columns * rows;
  g.write(grid, ImageGrid::vertex_count, static_cast<int32_t>(count));
  g.write(grid, ImageGrid::width, static_cast<int32_t>(g.read(f.addr, ImageFrame::width)));
  g.write(grid, ImageGrid::height, static_cast<int32_t>(g.read(f.addr, ImageFrame::height)));
  const uint32_t block =
      call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, count * QuadVertex::size, kGridMemFlags, guest::unread);
  if (block == 0) {
    g.write(grid, ImageGrid::handle, 0u);
    g.write(grid, ImageGrid::vertex_count, 0);
    return free_image();
  }
  const uint32_t vertices = g.read(block, kernel::MemHandle::data);
  g.write(grid, ImageGrid::handle, block);
  g.write(grid, ImageGrid::vertices, vertices);
  for (uint32_t i = 0; i < count; i++) write_white_vertex(g, vertices + QuadVertex::size * i, {0, 0, 0, 0}, 0);
  uint32_t tile = f.addr + ImageFrame::tiles, v = vertices;
  int32_t y = 0;
  for (uint32_t r = 0; r < rows; r++) {
    int32_t x = 0;
    Tile t{};
    for (uint32_t c = 0; c < columns; c++) {
      t = tile_at(g, tile);
      const auto w = static_cast<int32_t>(t.w), h = static_cast<int32_t>(t.h);
      const auto s16 = [](int32_t n) { return static_cast<int16_t>(n); };
      write_corner(g, v, {s16(x), s16(y), 0, 0});
      write_corner(g, v + QuadVertex::size, {s16(x + w), s16(y), s16(128 * w), 0});
      write_corner(g, v + 2 * QuadVertex::size, {s16(x + w), s16(y + h), s16(128 * w), s16(128 * h)});
      write_corner(g, v + 3 * QuadVertex::size, {s16(x), s16(y + h), 0, s16(128 * h)});
      x += w;
      v += 4 * QuadVertex::size;
      tile = next_tile(t, f.kind);
    }
    y += static_cast<int32_t>(t.h);
  }
  free_image();
}
GUEST_ROUTINE(image_grid_build);

/// 0x00268FDC image_grid_free: frees the grid's vertices; its words stay.
void image_grid_free(Guest& g, uint32_t grid) {
  const uint32_t handle = g.read(grid, ImageGrid::handle);
  if (handle != 0) call_guest(g, sym::mem_free, guest::unread, handle);
}
GUEST_ROUTINE(image_grid_free);

/// 0x00269004 tile_grid_draw_scaled: every tile of a colour frame given by
/// address at (x, y) and scale, through tile_draw_scaled.
void tile_grid_draw_scaled(Guest& g, uint32_t frame, float x, float y, float sx, float sy) {
  walk_tile_grid(g, frame, kFrameColourMasked, x, y, sx, sy, [&](const Tile& t, float px, float py) {
    call_guest(g, sym::tile_draw_scaled, t.texels(), t.mask(), px, py, t.w, t.h, sx, sy);
  });
}
GUEST_ROUTINE(tile_grid_draw_scaled);

/// 0x002691CC image_grid_draw_frame: a colour frame given by address through
/// a vertex grid built for it; no resource is involved.
void image_grid_draw_frame(Guest& g, uint32_t frame, uint32_t grid) {
  draw_through_grid(g, FrameRef{frame, kFrameColourMasked}, grid);
}
GUEST_ROUTINE(image_grid_draw_frame);

/// 0x00269310 tile_grid_draw_i4: every tile of an intensity frame given by
/// address at (x, y) and scale, through tile_draw_i4_scaled; text_draw's
/// glyphs. Also image_frame_draw_i4.
void tile_grid_draw_i4(Guest& g, uint32_t frame, float x, float y, float sx, float sy) {
  walk_tile_grid(g, frame, kFrameIntensity, x, y, sx, sy, [&](const Tile& t, float px, float py) {
    call_guest(g, sym::tile_draw_i4_scaled, t.texels(), px, py, t.w, t.h, sx, sy);
  });
}
GUEST_ROUTINE(tile_grid_draw_i4);

/// 0x002694B8 image_grid_draw_i4: an intensity frame given by address
/// through a vertex grid; no resource is involved.
void image_grid_draw_i4(Guest& g, uint32_t frame, uint32_t grid) {
  draw_through_grid(g, FrameRef{frame, kFrameIntensity}, grid);
}
GUEST_ROUTINE(image_grid_draw_i4);

/// 0x0026972C digit_buffer_draw: the first n digits of number_draw's buffer
/// as frames of the digit image. Direction 0: from x rightward, the digit
/// stored last leftmost; any other: leftward from x, digit 0 rightmost.
void digit_buffer_draw(Guest& g, int32_t direction, int32_t n, float x, float y, float sx, float sy) {
  auto digit = [&](int32_t i) { return g.u8(kNumberDigits + static_cast<uint32_t>(i)); };
  auto advance = [&](uint8_t d) { return static_cast<float>(g.s16(image_data::kDigitWidths + 2u * d)) * sx; };
  auto draw = [&](uint8_t d) {
    call_guest(g, sym::image_draw, kDigitImage, int32_t{d}, int32_t{trunc16(x)}, int32_t{trunc16(y)}, sx, sy, 0);
  };
  if (direction == 0) {
    for (int32_t i = n - 1; i >= 0; i--) {
      draw(digit(i));
      x = x + advance(digit(i));
    }
  } else {
    for (int32_t i = 0; i < n; i++) {
      x = x - advance(digit(i));
      draw(digit(i));
    }
  }
}
GUEST_ROUTINE(digit_buffer_draw);

/// 0x00269888 extent_record_init: +4 and +8 zero, a at +0x0C and +0x14, b at
/// +0x10 and +0x18; +0 untouched. No routine of the game calls it.
void extent_record_init(Guest& g, uint32_t rec, float a, float b) {
  g.write(rec, ExtentRecord::unk_04, 0);
  g.write(rec, ExtentRecord::unk_08, 0);
  g.write(rec, ExtentRecord::a0, a);
  g.write(rec, ExtentRecord::b0, b);
  g.write(rec, ExtentRecord::a1, a);
  g.write(rec, ExtentRecord::b1, b);
}
GUEST_ROUTINE(extent_record_init);

}  // namespace game::screen
