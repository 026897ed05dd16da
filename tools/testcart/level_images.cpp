// The HUD's images and their layout: the health gauge (ten frames, full to
// empty), the power-up outline (blinking), the bonus gauge, the character
// portraits, the bare hands' icon, the foe meter with its markers, the
// hurt overlay and the digits of the numbers, drawn here as pictures and
// added to the level's images by id.
#include "game/records/player/player_draw_data.h"
#include "game/records/screen/image.h"
#include "tools/testcart/font.h"
#include "tools/testcart/image.h"
#include "tools/testcart/level_parts.h"

namespace testcart::level {

namespace {

namespace pd = game::player::player_draw_data;

constexpr uint32_t kClear = 0;
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r << 24 | g << 16 | b << 8 | a; }
constexpr uint32_t kKnuckleColour = rgba(0x80, 0x40, 0x20, 0xFF);  // darker than the fist

// A w x h picture painted by paint(x, y).
template <class Paint>
Picture painted(uint32_t w, uint32_t h, Paint paint) {
  Picture p = Picture::filled(w, h, kClear);
  for (uint32_t y = 0; y < h; y++)
    for (uint32_t x = 0; x < w; x++) p.at(x, y) = paint(x, y);
  return p;
}

bool edge(uint32_t x, uint32_t y, uint32_t w, uint32_t h) { return x == 0 || y == 0 || x + 1 == w || y + 1 == h; }

Blob health_gauge() {
  std::vector<Picture> frames;
  for (uint32_t f = 0; f < pd::kHealthFrames; f++)
    frames.push_back(painted(kGaugeWidth, kGaugeHeight, [&](uint32_t x, uint32_t y) {
      if (edge(x, y, kGaugeWidth, kGaugeHeight)) return 0x202020FFu;
      return x < kGaugeWidth * (pd::kHealthFrames - f) / pd::kHealthFrames ? kHealthColour : 0x601818FFu;
    }));
  return image_resource(frames);
}

// Frame 0 clear, frame 1 the outline: drawn over the health gauge.
Blob power_up_outline() {
  auto outline = [](bool on) {
    return painted(kGaugeWidth, kGaugeHeight, [on](uint32_t x, uint32_t y) {
      return on && edge(x, y, kGaugeWidth, kGaugeHeight) ? kPowerUpColour : kClear;
    });
  };
  return image_resource({outline(false), outline(true)});
}

Blob bonus_gauge() {
  return image_resource({painted(kGaugeWidth, kBonusHeight, [](uint32_t, uint32_t) { return kBonusColour; })});
}

// A round face per character, its colour the character's.
Blob portraits() {
  const uint32_t colours[kPortraits] = {kPortraitColour, 0x40C050FFu, 0x5078F0FFu, 0xE0C040FFu};
  std::vector<Picture> frames;
  for (uint32_t colour : colours)
    frames.push_back(painted(kPortraitSize, kPortraitSize, [colour](uint32_t x, uint32_t y) {
      const int32_t dx = static_cast<int32_t>(x) - 8, dy = static_cast<int32_t>(y) - 8;
      return dx * dx + dy * dy < 49 ? colour : kClear;
    }));
  return image_resource(frames);
}

// A fist: the bare hands' ammunition icon.
Blob hands_icon() {
  return image_resource({painted(16, 16, [](uint32_t x, uint32_t y) {
    const bool fist = x >= 3 && x < 13 && y >= 4 && y < 12;
    const bool knuckle = fist && y == 5 && x % 3 == 0;
    return knuckle ? kKnuckleColour : fist ? kHandsColour : kClear;
  })});
}

// Frame 0 the panel, frame 1 its fill (standing on the panel's bottom).
Blob foe_meter() {
  return image_resource(
      {painted(16, 40, [](uint32_t x, uint32_t y) { return edge(x, y, 16, 40) ? 0xDCDCDCFFu : 0x282828FFu; }),
       painted(16, 40, [](uint32_t x, uint32_t y) { return edge(x, y, 16, 40) ? kClear : 0xE02828FFu; })});
}

Blob foe_markers() {
  auto marker = [](uint32_t colour) {
    return painted(16, 8, [colour](uint32_t x, uint32_t y) { return x + y < 8 ? colour : kClear; });
  };
  return image_resource({marker(0xFFFFFFFFu), marker(0xFFD000FFu)});
}

// A red wash, stretched over the View while the player is hurt.
Blob hurt_overlay() { return image_resource({Picture::filled(16, 16, 0xC0000060u)}); }

}  // namespace

void add_hud_images(Cart& c) {
  c.add_image(pd::kImageHealth, health_gauge());
  c.add_image(pd::kImageProtection, power_up_outline());
  c.add_image(pd::kImageBonus, bonus_gauge());
  c.add_image(pd::kImagePortraits, portraits());
  c.add_image(pd::kImageAmmoMultiFrame, hands_icon());
  c.add_image(pd::kImageFoeMeter, foe_meter());
  c.add_image(pd::kImageFoeMarker, foe_markers());
  c.add_image(pd::kImageOverlay, hurt_overlay());
  c.add_image(game::screen::kDigitImage, digit_image());
  // The bare slot's ammunition shows the hands' icon.
  c.data().put_u16(pd::kAmmoIcons, static_cast<uint16_t>(pd::kImageAmmoMultiFrame));

  // The layout, in screen pixels of a 320 x 240 screen: portraits along the
  // top left, the gauges along the bottom left, the icon bottom right, the
  // score top right; all slide off by the HUD's slide level.
  c.put(pd::sp_portrait_x, kHudMargin), c.put(pd::sp_portrait_y, kHudMargin), c.put(pd::sp_portrait_slide, kHudSlide);
  c.put(pd::mp_portrait_x, 8.0f), c.put(pd::mp_portrait_y, 8.0f);
  c.put(pd::sp_gauge_x, kHudMargin), c.put(pd::sp_gauge_y, kGaugeY), c.put(pd::sp_gauge_slide, kHudSlide);
  c.put(pd::mp_gauge_x, 8.0f), c.put(pd::mp_gauge_y, -16.0f);
  c.put(pd::bonus_lift, kBonusLift);
  c.put(pd::icon_x, kIconX), c.put(pd::icon_y, kIconY), c.put(pd::sp_icon_slide, kHudSlide);
  c.put(pd::gauge_number_x, static_cast<float>(kGaugeWidth) + 4.0f), c.put(pd::gauge_number_y, -1.0f);
  c.put(pd::ammo_number_x, 20.0f), c.put(pd::ammo_number_y, 4.0f);
  c.put(pd::score_x, -kHudMargin), c.put(pd::score_y, kHudMargin), c.put(pd::score_slide, kHudSlide);
  c.put(pd::sp_indicator_x, 160.0f), c.put(pd::sp_indicator_y, -40.0f), c.put(pd::sp_indicator_slide, kHudSlide);
  // The foe meter slides in from beyond the right edge.
  c.put(pd::foe_shown_x, 290.0f), c.put(pd::foe_hidden_x, 340.0f), c.put(pd::foe_y, 60.0f);
  c.put(pd::foe_approach, 0.25f);
  c.put(pd::foe_marker1_x, -6.0f), c.put(pd::foe_marker1_y, 16.0f);
  c.put(pd::foe_marker2_x, -6.0f), c.put(pd::foe_marker2_y, 24.0f);
  c.put(pd::overlay_stretch, 0.0f);
}

}  // namespace testcart::level
