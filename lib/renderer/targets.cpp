#include "lib/renderer/targets.h"

#include <algorithm>
#include <cmath>

namespace RT64 {

namespace {

// Rows are allocated for a 4:3 picture at least, in steps of 16.
uint32_t rows_for(uint32_t image_width, uint32_t rows) {
  return (std::max(rows, image_width * 3 / 4) + 15) & ~15u;
}

bool fits(const Target& t, uint32_t image_width, uint32_t siz, const PassGeometry& g, uint32_t rows) {
  return t.image_width == image_width && t.siz == siz && same_geometry(t.geometry, g) && t.image_rows() >= rows;
}

}  // namespace

PassGeometry hires_geometry(const OutputConfig& out, uint32_t image_width) {
  PassGeometry g;
  const double w = std::max(image_width, 1u);
  const int scale = std::max(1, static_cast<int>(std::lround(out.scale * 320.0 / std::max(w, 320.0))));
  g.sx = scale * out.aa_x, g.sy = scale * out.aa_y;
  const double widen = std::max(out.aspect / (4.0 / 3.0), 1.0);
  g.margin = out.aa_x * static_cast<int>(std::lround(w * scale * (widen - 1.0) / 2.0));
  g.target_width = static_cast<int>(image_width) * g.sx + 2 * g.margin;
  g.scale_lod = out.scale_lod;
  return g;
}

bool same_geometry(const PassGeometry& a, const PassGeometry& b) {
  return a.sx == b.sx && a.sy == b.sy && a.margin == b.margin && a.target_width == b.target_width;
}

bool Targets::needs_change(uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g,
                           uint32_t rows) const {
  const Target* t = find(addr);
  return t && !fits(*t, image_width, siz, g, rows);
}

Target* Targets::get(uint32_t addr, uint32_t image_width, uint32_t siz, const PassGeometry& g, uint32_t rows,
                     bool& changed) {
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
      m_targets.erase(oldest);
    }
    m_targets.push_back(std::make_unique<Target>());
    t = m_targets.back().get();
  }
  // A grown target keeps what it holds when nothing else changed.
  const bool keep = t->image_width == image_width && t->siz == siz && same_geometry(t->geometry, g);
  const uint32_t new_rows = rows_for(image_width, rows) * static_cast<uint32_t>(g.sy);
  const uint32_t width = static_cast<uint32_t>(g.target_width);
  const size_t bytes = static_cast<size_t>(width) * new_rows * bytes_per_pixel(siz);
  if (keep) {
    t->pixels.resize(bytes, 0);
  } else {
    t->pixels.assign(bytes, 0);
  }
  t->addr = addr, t->siz = siz, t->image_width = image_width, t->geometry = g;
  t->width = width, t->rows = new_rows;
  t->last_use = ++m_uses;
  return t;
}

const Target* Targets::find(uint32_t addr) const {
  for (const auto& p : m_targets) {
    if (p->addr == addr) return p.get();
  }
  return nullptr;
}

}  // namespace RT64
