/*
 * Builds the guest-memory data that 2D drawing tests read: constants, tiled images, raw pictures
 * and character maps. The size functions and the writers share the same layout arithmetic, so a
 * caller can reserve the bytes first and then write at the address it got. A change to a layout
 * has to be made in both, or a resource outgrows its reservation.
 */
#include "tests/screen/support/draw2d_images.h"

#include "game/records/screen/image.h"
#include "game/records/screen/text_state.h"
#include "game/screen/indicator.h"

namespace screentest {

using namespace game::screen;

void write_draw2d_data(tftest::DataImageWriter d) {
  d.put(image_data::rgba16_coord_scale, kCoordScale);
  d.put(image_data::i4_coord_scale, kCoordScale);
  d.put(image_data::centring, kCentring);
  // Both count-downs get the same step in all three places, so tiles, rows and the rest count by 1
  // whatever the kind.
  for (const image_data::CountDown& c : {image_data::kColourCountDown, image_data::kIntensityCountDown}) {
    d.put(c.first, kCountStep);
    d.put(c.row, kCountStep);
    d.put(c.tile, kCountStep);
  }
  d.put(image_data::number_shadow_offset, kNumberShadow);
  for (uint32_t i = 0; i < 10; i++) d.put_u16(image_data::kDigitWidths + 2 * i, static_cast<uint16_t>(kDigitWidths[i]));
  d.put(image_data::raw_row_bytes, kRawBytesPerBit);
  d.put(image_data::raw_column_bytes, kRawBytesPerBit);
  d.put(text_data::centring_print, kPrintCentring);
  d.put(text_data::centring_print_alt, kPrintAltCentring);
  d.put(indicator_data::start_alpha, kIndicatorAlpha);
}

FrameSpec glyph_frame(uint32_t w, uint32_t h) {
  return FrameSpec{1, 1, 1, static_cast<uint16_t>(w), static_cast<uint16_t>(h), {{w, h}}};
}

namespace {

// Header plus texels: half a byte per pixel, and two more bytes per pixel for masked colour. A 16
// x 16 tile holds 128 texel bytes as intensity and 512 + 128 = 640 as colour.
uint32_t tile_bytes(uint8_t kind, TileSpec t) {
  const uint32_t area = t.w * t.h;
  return ImageTile::texels + (kind == kFrameColourMasked ? 2 * area : 0) + area / 2;
}
uint32_t frame_bytes(const FrameSpec& f) {
  uint32_t n = ImageFrame::tiles;
  for (const TileSpec& t : f.tiles) n += tile_bytes(f.kind, t);
  return n;
}
// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
uint32_t align4(uint32_t v) { return (v + 3) & ~3u; }

}  // namespace

// Tiles are packed without gaps and only whole frames are padded. The sum matches write_image's
// end as long as the first frame starts on a multiple of 4, since there the address is aligned and
// here the size.
uint32_t image_size(const std::vector<FrameSpec>& frames) {
  uint32_t n = ImageResource::frames + ImageResource::frame_entry_size * static_cast<uint32_t>(frames.size());
  for (const FrameSpec& f : frames) n += align4(frame_bytes(f));
  return n;
}

BuiltImage write_image(guest::Guest& g, uint32_t at, const std::vector<FrameSpec>& frames) {
  BuiltImage b;
  b.resource = at;
  g.write(at, ImageResource::frame_count, static_cast<int16_t>(frames.size()));
  uint32_t p = at + ImageResource::frames + ImageResource::frame_entry_size * static_cast<uint32_t>(frames.size());
  for (size_t i = 0; i < frames.size(); i++) {
    const FrameSpec& f = frames[i];
    const uint32_t e = at + ImageResource::frames + ImageResource::frame_entry_size * static_cast<uint32_t>(i);
    // Stored relative to the resource, so a reader has to add the resource's address back.
    g.write(e, ImageResource::frame_offset, p - at);
    g.write(e, ImageResource::frame_kind, f.kind);
    g.write(p, ImageFrame::columns, f.columns);
    g.write(p, ImageFrame::rows, f.rows);
    g.write(p, ImageFrame::width, f.width);
    g.write(p, ImageFrame::height, f.height);
    b.frames.push_back(p);
    b.tiles.emplace_back();
    uint32_t t = p + ImageFrame::tiles;
    for (const TileSpec& spec : f.tiles) {
      b.tiles.back().push_back(t);
      g.write(t, ImageTile::w, spec.w);
      g.write(t, ImageTile::h, spec.h);
      const uint32_t n = tile_bytes(f.kind, spec);
      // The offset counts from the tile's start, header included, and the product wraps to a byte:
      // offset 40 gives 280, stored as 24.
      for (uint32_t k = ImageTile::texels; k < n; k++) g.write_u8(t + k, static_cast<uint8_t>(k * 7));
      t += n;
    }
    p = align4(t);
  }
  b.end = p;
  return b;
}

uint32_t raw_image_size(const RawSpec& r) {
  // The cast keeps the product unsigned; two uint16_t factors would multiply as int and could
  // overflow.
  const uint32_t texel_bytes = static_cast<uint32_t>(r.w) * r.h * r.bits / 8;
  // Two bytes per palette entry: 16 entries for 4 bits, 256 for 8 bits, none for other depths.
  const uint32_t palette = r.bits == 4 ? 32 : r.bits == 8 ? 512 : 0;
  return align4(RawImage::texels + texel_bytes + palette);
}

uint32_t write_raw_image(guest::Guest& g, uint32_t at, const RawSpec& r) {
  g.write(at, RawImage::w, r.w);
  g.write(at, RawImage::h, r.h);
  g.write(at, RawImage::bits, r.bits);
  for (uint32_t k = RawImage::texels; k < raw_image_size(r); k++) g.write_u8(at + k, static_cast<uint8_t>(k * 13));
  return at + RawImage::texels;
}

void clear_char_maps(guest::Guest& g) {
  // Zeroes the widths along with everything else, so it must come before the loop that writes
  // kNoGlyph.
  g.fill(TextState::base + TextState::char_maps, 0, kFontKindCount * CharMap::size);
  for (const FontKind& k : kFontKinds)
    for (uint32_t c = 0; c < CharMap::entries; c++) g.write(k.map + CharMap::entry_size * c, CharMap::glyph, kNoGlyph);
}

// Call after clear_char_maps, which would wipe the entry. The kind must be a valid index into
// kFontKinds.
void put_char(guest::Guest& g, int32_t kind, uint8_t c, uint8_t glyph, int8_t width) {
  const uint32_t e = kFontKinds[kind].map + CharMap::entry_size * c;
  g.write(e, CharMap::glyph, glyph);
  g.write(e, CharMap::width, width);
}

}  // namespace screentest
