// Offers: the fixture of the tests of a View's environment, fades, overlays
// and queries and of the depth clear: guest memory with two Views (the first
// one the Screen's View array), Players linked into the list in play, an
// area record, the display-list head at kList, and recording fakes of the
// neighbours:
// - world_area_record (result `area`), actor_liquid_level_for_view (result
//   `liquid_level`), cutscene_holds_music / cutscene_holds_ambience /
//   cutscene_in_window (results from the members below);
// - sound_set_ambient, music_play, cutscene_view, players_draw_hud: log lines
//   "name arg arg" (addresses as 0x%08X);
// - draw_colour_rect: recorded in rects (colour bytes and corners);
// - set_render_mode: as the game's, emitting kRenderModeWord under the cache.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/collision/mesh.h"
#include "game/frontend/sym.h"
#include "game/player/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/screen/support/draw2d_services.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tools/dlkit/dl.h"

namespace screentest {

inline constexpr uint32_t kEnvViews[2] = {0x80380000, 0x80380000 + game::screen::View::size};
inline constexpr uint32_t kEnvPlayers[2] = {0x80384000, 0x80384000 + game::player::Player::size};
inline constexpr uint32_t kEnvArea = 0x80388000;     // an AreaRecord
inline constexpr uint32_t kEnvSurface = 0x80388100;  // a floor triangle of area kEnvAreaIndex
inline constexpr uint16_t kEnvAreaIndex = 5;
inline constexpr uint32_t kRenderModeWord = 0x0F0A4000;  // the fake's word for every id

struct ColourRect {
  uint8_t r, g, b, a;
  int32_t left, top, right, bottom;
  bool operator==(const ColourRect&) const = default;
};

inline std::string hex32(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08X", v);
  return s;
}

class ViewEnvTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    using namespace game::screen;
    game::kernel::words::frame_step.set(g, 1.0f);
    game::kernel::words::display_list_head.set(g, kList);
    g.write(Screen::base, Screen::view_array, kEnvViews[0]);
    g.write(kEnvSurface, game::collision::CollisionTriangle::area, kEnvAreaIndex);
    for (uint32_t v : kEnvViews) g.write(v, View::floor_surface, kEnvSurface);
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, game::kernel::kModePlay);

    typed_fake<uint32_t, uint32_t>(fakes, sym::world_area_record, [this](guest::Guest&, uint32_t world, uint32_t s) {
      log.note("world_area_record " + hex32(world) + " " + hex32(s));
      return area;
    });
    typed_fake<uint32_t>(fakes, sym::actor_liquid_level_for_view, [this](guest::Guest&, uint32_t p) {
      log.note("actor_liquid_level_for_view " + hex32(p));
      return liquid_level;
    });
    typed_fake<>(fakes, sym::cutscene_holds_music, [this](guest::Guest&) { return holds_music; });
    typed_fake<>(fakes, sym::cutscene_holds_ambience, [this](guest::Guest&) { return holds_ambience; });
    typed_fake<>(fakes, sym::cutscene_in_window, [this](guest::Guest&) {
      log.note("cutscene_in_window");
      return in_window;
    });
    typed_fake<int32_t>(fakes, sym::sound_set_ambient,
                        [this](guest::Guest&, int32_t id) { log.note("sound_set_ambient " + std::to_string(id)); });
    typed_fake<int32_t, uint32_t>(fakes, sym::music_play, [this](guest::Guest&, int32_t id, uint32_t owner) {
      log.note("music_play " + std::to_string(id) + " " + std::to_string(owner));
    });
    typed_fake<uint32_t>(fakes, sym::cutscene_view,
                         [this](guest::Guest&, uint32_t v) { log.note("cutscene_view " + hex32(v)); });
    typed_fake<uint32_t, uint32_t>(fakes, sym::players_draw_hud, [this](guest::Guest&, uint32_t pm, uint32_t v) {
      log.note("players_draw_hud " + hex32(pm) + " " + hex32(v));
    });
    typed_fake<uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t>(
        fakes, sym::draw_colour_rect,
        [this](guest::Guest& g, uint32_t, uint32_t c, int32_t l, int32_t t, int32_t r, int32_t b) {
          rects.push_back(ColourRect{g.u8(c), g.u8(c + 1), g.u8(c + 2), g.u8(c + 3), l, t, r, b});
        });
    typed_fake<int32_t>(fakes, sym::set_render_mode, [](guest::Guest& g, int32_t id) {
      if (game::render::render_mode_cache.get(g) == id) return;
      game::render::render_mode_cache.set(g, id);
      const uint32_t head = game::kernel::words::display_list_head.get(g);
      const gbi::Cmd c = gbi::set_render_mode(kRenderModeWord);
      g.write_u32(head, c.w0);
      g.write_u32(head + 4, c.w1);
      game::kernel::words::display_list_head.set(g, head + 8);
    });
  }

  // Players in play, in this order, each owning the View given (0 none).
  void players(std::vector<uint32_t> views) {
    uint32_t prev = 0;
    for (size_t i = 0; i < views.size(); i++) {
      const uint32_t p = kEnvPlayers[i];
      g.write(p, game::player::Player::view, views[i]);
      g.write(p, game::player::Player::list_next, 0u);
      if (prev == 0)
        game::kernel::state::first_player_in_play.set(g, p);
      else
        g.write(prev, game::player::Player::list_next, p);
      prev = p;
    }
  }

  std::vector<gbi::Cmd> list() const {
    return dlkit::read(rdram, kList, (game::kernel::words::display_list_head.get(g) - kList) / 8);
  }

  tftest::CallLog log;
  std::vector<ColourRect> rects;
  uint32_t area = kEnvArea;
  float liquid_level = 0.0f;
  int32_t holds_music = 0, holds_ambience = 0, in_window = 0;
};

}  // namespace screentest
