/*
 * Keeps scaled copies of guest images, one per image address, and carries CPU writes from guest
 * memory into them. Getting a target finds, grows, rebuilds or creates it and fills what it gained
 * from the guest. The seen bytes are the baseline for later comparisons: words that differ from
 * them are scaled in again, and after drawing the baseline is retaken so that the device's own
 * output is not mistaken for CPU writes. All of this relies on one mapping from console pixels to
 * blocks of target pixels, set by the geometry.
 */
#include "lib/renderer/targets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lib/renderer/rdram.h"

namespace RT64 {

namespace {

// Rows are allocated for a 4:3 picture at least, in steps of 16.
uint32_t rows_for(uint32_t image_width, uint32_t rows) { return (std::max(rows, image_width * 3 / 4) + 15) & ~15u; }

// The guest words that hold a target's console image: from the word of its first pixel.
struct ImageWords {
  uint32_t begin = 0, end = 0;    // word-aligned guest addresses, end exclusive
  uint32_t first = 0, bytes = 0;  // the image's own bytes
};
// For a 320 x 240 image of 2-byte pixels at 0x100002, bytes is 153600, begin is 0x100000 and end
// is 0x125804, rounded out to whole words. The end is also held to the guest address range, so it
// can lie before first + bytes.
ImageWords image_words(const Target& t) {
  ImageWords w;
  w.first = t.addr;
  w.bytes = t.image_width * t.image_rows() * bytes_per_pixel(t.siz);
  const uint64_t end = std::min<uint64_t>(uint64_t{t.addr} + w.bytes, uint64_t{mem::kAddressMask} + 1);
  w.begin = t.addr & ~3u;
  w.end = static_cast<uint32_t>((end + 3) & ~uint64_t{3});
  if (w.end < w.begin) w.end = w.begin;
  return w;
}

// The console pixel at guest address a (of the image) into its block of the target.
void scale_pixel(const uint8_t* rdram, Target& t, uint32_t a) {
  // At 2 bytes per pixel and 320 per row, byte offset 642 is pixel 321, so x = 1 and y = 1; with
  // sx = sy = 2 and no margin it fills columns 2 to 3 of rows 2 to 3.
  const uint32_t bpp = bytes_per_pixel(t.siz), i = (a - t.addr) / bpp;
  const uint32_t x = i % t.image_width, y = i / t.image_width;
  const PassGeometry& g = t.geometry;
  const uint32_t sx = static_cast<uint32_t>(g.sx), sy = static_cast<uint32_t>(g.sy);
  const uint32_t x0 = x * sx + static_cast<uint32_t>(g.margin);
  uint8_t* base = t.pixels.data();
  for (uint32_t yy = y * sy; yy < (y + 1) * sy && yy < t.rows; yy++) {
    const uint32_t row = yy * t.width;
    for (uint32_t xx = x0; xx < x0 + sx && xx < t.width; xx++) {
      const uint32_t at = (row + xx) * bpp;
      if (bpp == 4) {
        mem::write_u32(base, at, mem::u32(rdram, a));
      } else if (bpp == 2) {
        mem::write_u16(base, at, mem::u16(rdram, a));
      } else {
        mem::write_u8(base, at, mem::u8(rdram, a));
      }
    }
  }
}

// Every console pixel of the image read into the target, and taken as seen.
void read_all(const uint8_t* rdram, Target& t) {
  const ImageWords w = image_words(t);
  t.seen.assign(rdram + w.begin, rdram + w.end);
  const uint32_t bpp = bytes_per_pixel(t.siz);
  for (uint32_t a = w.first; a < w.first + w.bytes && a + bpp <= w.end; a += bpp) scale_pixel(rdram, t, a);
  // The target now holds just what guest memory holds, so no drawing is waiting to be taken as
  // seen.
  t.drawn = false;
}

// Width, pixel size and geometry must match exactly, but a target with more rows than asked for
// still fits, so a shorter request does not rebuild it.
bool fits(const Target& t, uint32_t image_width, uint32_t siz, const PassGeometry& g, uint32_t rows) {
  return t.image_width == image_width && t.siz == siz && same_geometry(t.geometry, g) && t.image_rows() >= rows;
}

}  // namespace

PassGeometry hires_geometry(const OutputConfig& out, uint32_t image_width) {
  PassGeometry g;
  const double w = std::max(image_width, 1u);
  // At scale 4, a 320-wide image is drawn at 4 and a 640-wide one at 2, so both come out 1280 wide
  // before margins. Images narrower than 320 count as 320 and do not scale up further.
  const int scale = std::max(1, static_cast<int>(std::lround(out.scale * 320.0 / std::max(w, 320.0))));
  g.sx = scale * out.aa_x, g.sy = scale * out.aa_y;
  const double widen = std::max(out.aspect / (4.0 / 3.0), 1.0);
  // Rounded before it is multiplied by aa_x, so a margin is a whole number of output pixels. For
  // 320 at scale 4 and 16:9 it is 213 a side, or 426 samples with aa_x = 2.
  g.margin = out.aa_x * static_cast<int>(std::lround(w * scale * (widen - 1.0) / 2.0));
  g.target_width = static_cast<int>(image_width) * g.sx + 2 * g.margin;
  g.scale_lod = out.scale_lod;
  return g;
}

// Only the fields that place pixels are compared; a different scale_lod does not force a new
// target.
bool same_geometry(const PassGeometry& a, const PassGeometry& b) {
  return a.sx == b.sx && a.sy == b.sy && a.margin == b.margin && a.target_width == b.target_width;
}

bool Targets::needs_change(uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g,
                           uint32_t rows) const {
  const Target* t = find(addr);
  // An address with no target yet gives false, since creating one changes nothing that exists.
  return t && !fits(*t, image_width, siz, g, rows);
}

Target* Targets::get(const uint8_t* rdram, uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g,
                     uint32_t rows, bool& changed) {
  changed = false;
  Target* t = nullptr;
  for (auto& p : m_targets) {
    if (p->addr == addr) t = p.get();
  }
  if (t && fits(*t, image_width, siz, g, rows)) {
    t->last_use = ++m_uses;
    return t;
  }
  if (t) {
    changed = true;
  } else {
    if (m_targets.size() == kMaxTargets) {
      // The least recently used one goes.
      auto oldest = std::min_element(m_targets.begin(), m_targets.end(),
                                     [](const auto& a, const auto& b) { return a->last_use < b->last_use; });
      // This frees the target, so pointers to it end here; pointers to the others stay valid
      // because the vector holds them through unique_ptr.
      m_targets.erase(oldest);
    }
    m_targets.push_back(std::make_unique<Target>());
    t = m_targets.back().get();
  }
  // A grown target keeps what it holds when nothing else changed.
  const bool keep = t->image_width == image_width && t->siz == siz && same_geometry(t->geometry, g);
  // A request for 250 rows of a 320-wide image becomes 256 console rows, and 1024 target rows when
  // sy is 4.
  const uint32_t new_rows = rows_for(image_width, rows) * static_cast<uint32_t>(g.sy);
  const uint32_t width = static_cast<uint32_t>(g.target_width);
  const size_t bytes = static_cast<size_t>(width) * new_rows * bytes_per_pixel(siz);
  if (keep) {
    // An equal geometry means an equal row width, so the old pixels keep their positions and the
    // new rows are added below them.
    t->pixels.resize(bytes, 0);
  } else {
    t->pixels.assign(bytes, 0);
  }
  // These must be set before the image is read, since image_words and scale_pixel work from them.
  t->addr = addr, t->siz = siz, t->image_width = image_width, t->geometry = g;
  t->width = width, t->rows = new_rows;
  t->last_use = ++m_uses;
  if (keep) {
    // The rows it kept hold what it held; the new ones are read.
    const size_t kept = t->seen.size();
    const ImageWords w = image_words(*t);
    t->seen.resize(w.end - w.begin);
    const uint32_t bpp = bytes_per_pixel(siz);
    for (uint32_t a = w.begin + static_cast<uint32_t>(kept); a < w.end; a += 4) {
      std::memcpy(t->seen.data() + (a - w.begin), rdram + a, 4);
      for (uint32_t p = std::max(a, w.first); p < a + 4 && p < w.first + w.bytes; p += bpp) scale_pixel(rdram, *t, p);
    }
  } else {
    read_all(rdram, *t);
  }
  return t;
}

void Targets::read_written(const uint8_t* rdram, Target& t) {
  const ImageWords w = image_words(t);
  // Without a baseline of the right size there is nothing to compare with, so the whole image is
  // read.
  if (t.seen.size() != w.end - w.begin) return read_all(rdram, t);
  const uint8_t* guest = rdram + w.begin;
  uint8_t* seen = t.seen.data();
  const uint32_t n = w.end - w.begin, bpp = bytes_per_pixel(t.siz);
  constexpr uint32_t kRun = 64;  // bytes compared at once before word by word
  for (uint32_t off = 0; off < n; off += kRun) {
    // begin and end are word-aligned, so even a short last run is made of whole words.
    const uint32_t len = std::min(kRun, n - off);
    if (std::memcmp(guest + off, seen + off, len) == 0) continue;
    for (uint32_t k = off; k < off + len; k += 4) {
      if (std::memcmp(guest + k, seen + k, 4) == 0) continue;
      std::memcpy(seen + k, guest + k, 4);
      const uint32_t a = w.begin + k;
      // A word holds two 2-byte pixels, and both are scaled again when either changed. The max
      // skips bytes before the image when it starts inside its first word.
      for (uint32_t p = std::max(a, w.first); p < a + 4 && p < w.first + w.bytes; p += bpp) scale_pixel(rdram, t, p);
    }
  }
}

void Targets::drawn_seen(const uint8_t* rdram) {
  for (auto& p : m_targets) {
    // Targets not drawn into keep their old baseline, so CPU writes to them are still found later.
    // For the drawn ones, an old baseline would make read_written replace the finer pixels with
    // scaled console ones.
    if (!p->drawn) continue;
    const ImageWords w = image_words(*p);
    p->seen.assign(rdram + w.begin, rdram + w.end);
    p->drawn = false;
  }
}

// At most one target matches, because get reuses the entry of an address it already holds. Looking
// one up does not count as a use for eviction.
const Target* Targets::find(uint32_t addr) const {
  for (const auto& p : m_targets) {
    if (p->addr == addr) return p.get();
  }
  return nullptr;
}

Target* Targets::find(uint32_t addr) { return const_cast<Target*>(static_cast<const Targets*>(this)->find(addr)); }

}  // namespace RT64
