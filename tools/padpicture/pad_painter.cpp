#include "tools/padpicture/pad_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace padpicture {

namespace {

using tf::kPadPictureHeight;
using tf::kPadPictureWidth;

struct Vec {
  float x, y;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float length(Vec a) { return std::sqrt(dot(a, a)); }

// Signed distances in texels: negative inside.
float circle(Vec p, Vec c, float r) { return length(p - c) - r; }
float rounded_box(Vec p, Vec c, Vec half, float r) {
  Vec q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
  Vec out{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return length(out) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float segment(Vec p, Vec a, Vec b) {
  Vec ab = b - a, ap = p - a;
  float t = std::clamp(dot(ap, ab) / dot(ab, ab), 0.0f, 1.0f);
  return length(ap - Vec{ab.x * t, ab.y * t});
}
float capsule(Vec p, Vec a, Vec b, float r) { return segment(p, a, b) - r; }
// Union that rounds the seam over about k texels.
float smooth_union(float a, float b, float k) {
  float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
  return b + (a - b) * h - k * h * (1.0f - h);
}
// Inside the triangle whose tip is `tip`, pointing along (dx, dy) (a unit
// axis), with the given length and half-width at its base.
bool in_arrow(Vec p, Vec tip, float dx, float dy, float len, float half) {
  float along = (tip.x - p.x) * dx + (tip.y - p.y) * dy;  // 0 at the tip, len at the base
  float across = std::fabs((p.x - tip.x) * -dy + (p.y - tip.y) * dx);
  return along >= 0.0f && along <= len && across <= half * along / len;
}

// Grey levels (5 bits each channel).
constexpr float kWhite = 31, kPale = 28, kLight = 26, kEdge = 24, kMid = 17, kDark = 10, kDarker = 9, kDarkest = 8;

// The picture's mirror axis: the centre button, between Back and Start.
constexpr float kAxis = 271.0f;

// A control's centre and radius in texels.
constexpr float kTexelsPerLayoutUnit = tf::kPadLayoutScale * tf::kPadTexelsPerUnit;
Vec centre_of(const tf::PadPictureButton& b) {
  return {(static_cast<float>(b.x) - tf::kPadLayoutLeft) * kTexelsPerLayoutUnit,
          (static_cast<float>(b.y) - tf::kPadLayoutTop) * kTexelsPerLayoutUnit};
}
float radius_of(const tf::PadPictureButton& b) { return static_cast<float>(b.size) * kTexelsPerLayoutUnit; }
const tf::PadPictureButton& button(std::string_view name) {
  for (const tf::PadPictureButton& b : tf::kPadPictureButtons)
    if (name == b.name) return b;
  return tf::kPadCentreButton;
}
Vec at(std::string_view name) { return centre_of(button(name)); }

Vec mirror(Vec p) { return {2.0f * kAxis - p.x, p.y}; }

float body(Vec p) {
  float top = rounded_box(p, {kAxis, 139}, {226, 80}, 64);
  float lower = rounded_box(p, {kAxis, 247}, {150, 71}, 48);
  float left_grip = capsule(p, {114, 168}, {78, 267}, 60);
  float right_grip = capsule(p, mirror({114, 168}), mirror({78, 267}), 60);
  float d = smooth_union(top, lower, 28);
  d = smooth_union(d, left_grip, 28);
  return smooth_union(d, right_grip, 28);
}

// Letters of the face buttons as strokes, in a box of about 14 x 18 texels.
float letter(Vec p, char c) {
  auto seg = [&](float x0, float y0, float x1, float y1) { return segment(p, {x0, y0}, {x1, y1}); };
  switch (c) {
    case 'A': return std::min({seg(-7, 9, 0, -9), seg(0, -9, 7, 9), seg(-3.8f, 2.5f, 3.8f, 2.5f)});
    case 'X': return std::min(seg(-6.5f, -9, 6.5f, 9), seg(6.5f, -9, -6.5f, 9));
    case 'Y': return std::min({seg(-7, -9, 0, 0), seg(7, -9, 0, 0), seg(0, 0, 0, 9)});
    default: {  // B: a stem and two bowls
      auto bowl = [&](float cx, float cy, float r) {
        Vec q{p.x - cx, p.y - cy};
        return q.x >= 0.0f ? std::fabs(length(q) - r) : 1e9f;  // the right half of a ring
      };
      float d = std::min({seg(-5, -9, -5, 9), seg(-5, -9, 0.5f, -9), seg(-5, 0, 1.5f, 0), seg(-5, 9, 1.5f, 9)});
      return std::min({d, bowl(0.5f, -4.5f, 4.5f), bowl(1.5f, 4.5f, 4.5f)});
    }
  }
}

// The grey level of one sample point, or a negative value where the picture
// is transparent. Later shapes paint over earlier ones.
float sample(Vec p) {
  float level = -1.0f;
  auto paint = [&](bool inside, float l) {
    if (inside) level = l;
  };

  // Triggers: domes behind the body's top edge, leaning in a little.
  for (Vec c : {at("lefttrigger"), at("righttrigger")}) {
    float d = rounded_box(p, {c.x < kAxis ? c.x + 7 : c.x - 7, 33}, {30, 30}, 28);
    paint(d < 0, kEdge);
    paint(d < -2.5f, kLight);
  }

  float b = body(p);
  paint(b < 0, kEdge);
  paint(b < -3, kWhite);

  // Bumpers along the top edge, their outer ends lower.
  for (bool right : {false, true}) {
    Vec c = at(right ? "rightshoulder" : "leftshoulder");
    float tilt = right ? -1.0f : 1.0f;
    float d = capsule(p, {c.x - 40, c.y + 4.5f * tilt}, {c.x + 40, c.y - 4.5f * tilt}, 10.5f);
    paint(d < 0, kEdge);
    paint(d < -2, kLight);
  }

  // Sticks: a well, and the cap a little below its centre (pressed as L3 / R3).
  for (bool right : {false, true}) {
    Vec well = at(right ? "@right" : "@left");
    Vec cap = at(right ? "rightstick" : "leftstick");
    float dw = circle(p, well, radius_of(button(right ? "@right" : "@left")));
    paint(dw < 0, kEdge);
    paint(dw < -2, kMid);
    float dc = length(p - cap), rc = radius_of(button(right ? "rightstick" : "leftstick"));
    paint(dc < rc, kDarkest);
    paint(dc < rc - 2, kDark);
    paint(dc < rc - 9, kDarker);
    paint(std::fabs(dc - (rc - 16)) < 1.2f, kDark);  // the grip ring on the cap's top
  }

  // D-pad: a cross in its well, an arrow towards each direction.
  {
    Vec up = at("dpup"), down = at("dpdown"), left = at("dpleft"), right = at("dpright");
    Vec c{(left.x + right.x) / 2, (up.y + down.y) / 2};
    float well = std::min(rounded_box(p, c, {43, 17}, 8), rounded_box(p, c, {17, 43}, 8));
    paint(well < 0, kEdge);
    paint(well < -1.5f, kMid);
    float cross = std::min(rounded_box(p, c, {38, 13}, 4), rounded_box(p, c, {13, 38}, 4));
    paint(cross < 0, kDarkest);
    paint(cross < -1.5f, kDark);
    paint(in_arrow(p, {c.x, up.y - 8}, 0, -1, 8, 6), kEdge);
    paint(in_arrow(p, {c.x, down.y + 8}, 0, 1, 8, 6), kEdge);
    paint(in_arrow(p, {left.x - 8, c.y}, -1, 0, 8, 6), kEdge);
    paint(in_arrow(p, {right.x + 8, c.y}, 1, 0, 8, 6), kEdge);
    paint(circle(p, c, 5) < 0, kDarker);
  }

  // Face buttons with their letters.
  for (char name : {'a', 'b', 'x', 'y'}) {
    const tf::PadPictureButton& fb = button(std::string_view(&name, 1));
    Vec c = centre_of(fb);
    float d = length(p - c), r = radius_of(fb) - 0.5f;
    paint(d < r, kDarkest);
    paint(d < r - 2, kDark);
    paint(d < r && letter(p - c, static_cast<char>(name - 'a' + 'A')) < 1.7f, kPale);
  }

  // Back and Start, with arrows pointing back and on.
  for (bool start : {false, true}) {
    const tf::PadPictureButton& sb = button(start ? "start" : "");
    Vec c = centre_of(sb);
    float d = length(p - c), r = radius_of(sb) - 2;
    paint(d < r, kDarkest);
    paint(d < r - 1.5f, kDark);
    float dir = start ? 1.0f : -1.0f;
    paint(in_arrow(p, {c.x + 5.5f * dir, c.y}, dir, 0, 10, 6), kPale);
  }

  // The centre button, a ring on it.
  {
    Vec c = centre_of(tf::kPadCentreButton);
    float d = length(p - c), r = radius_of(tf::kPadCentreButton) - 0.5f;
    paint(d < r, kEdge);
    paint(d < r - 2.5f, kMid);
    paint(d < r - 7, kDarker);
    paint(std::fabs(d - 9) < 1.8f, kPale);
  }
  return level;
}

uint16_t grey(float level) {
  uint16_t v = static_cast<uint16_t>(std::clamp(std::lround(level), 0L, 31L));
  return static_cast<uint16_t>((v << 11) | (v << 6) | (v << 1) | 1);
}

}  // namespace

std::vector<uint16_t> paint_gamepad() {
  constexpr int kGrid = 4;  // samples a texel in each direction
  std::vector<uint16_t> texels(tf::kPadPictureTexels, 0);
  for (int y = 0; y < kPadPictureHeight; y++) {
    for (int x = 0; x < kPadPictureWidth; x++) {
      float sum = 0;
      int opaque = 0;
      for (int j = 0; j < kGrid; j++) {
        for (int i = 0; i < kGrid; i++) {
          float l = sample({static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / kGrid,
                            static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / kGrid});
          if (l < 0) continue;
          sum += l;
          opaque++;
        }
      }
      // One alpha bit: a texel is opaque when most of it is covered.
      if (2 * opaque >= kGrid * kGrid)
        texels[static_cast<size_t>(y) * kPadPictureWidth + static_cast<size_t>(x)] =
            grey(sum / static_cast<float>(opaque));
    }
  }
  return texels;
}

std::vector<tf::PadPictureRun> encode_runs(const std::vector<uint16_t>& texels) {
  std::vector<tf::PadPictureRun> runs;
  for (uint16_t t : texels) {
    if (!runs.empty() && runs.back().texel == t && runs.back().count < 0xFFFF)
      runs.back().count++;
    else
      runs.push_back({1, t});
  }
  return runs;
}

std::string runs_source(const std::vector<tf::PadPictureRun>& runs) {
  std::string s =
      "// The Controls page's gamepad picture as {count, texel} runs of RGBA 5551\n"
      "// texels, row by row. Generated by tools/padpicture: change the drawing there\n"
      "// and run  tf-padpicture src/menu/pad_picture_data.cpp\n"
      "#include \"pad_picture.h\"\n\nnamespace tf {\n\nnamespace {\n\n"
      "constexpr PadPictureRun kRuns[] = {\n";
  char item[24];
  for (size_t i = 0; i < runs.size(); i++) {
    snprintf(item, sizeof item, "%s{%u, 0x%04X},", i % 6 == 0 ? "    " : " ", runs[i].count, runs[i].texel);
    s += item;
    if (i % 6 == 5 || i + 1 == runs.size()) s += '\n';
  }
  s += "};\n\n}  // namespace\n\nstd::span<const PadPictureRun> pad_picture_runs() { return kRuns; }\n\n}  // "
       "namespace tf\n";
  return s;
}

}  // namespace padpicture
