// The multi-player results screen (0x0040C4E8 .. 0x0040D554): the ranking
// by score, the characters on the stage with their pedestals, the name and
// score tables, the line timer and the results menus' callbacks.
#include "game/records/frontend/results.h"

#include <algorithm>

#include "game/frontend/cutscene.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player_data.h"
#include "game/records/player/player_manager.h"
#include "game/records/screen/matrix_pool.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/records/world/start_point.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::frontend {

using actor::Actor;
using actor::ActorDescriptor;
using behaviour::GameOptions;
using behaviour::OptionsEntry;
using guest::call_guest;
using guest::f32_to_s32;
using guest::Guest;
using guest::GuestFrame;
using kernel::GameState;
using screen::View;
using world::World;
using namespace results;
using namespace results_data;

namespace {

constexpr uint32_t kOptions = GameOptions::base;
constexpr uint32_t kGameState = GameState::base;
constexpr int32_t kCutsceneClearLoser = 301, kCutsceneOthers = 300;
constexpr int32_t kTemplateKind = 1, kTemplateId = 620;  // the placement the characters are spawned by
constexpr int32_t kLiftKind = 11, kLiftBase = 200;
constexpr int32_t kExpression = 2;
constexpr float kExpressionTime = 149985.0f;
constexpr uint16_t kPedestals[3] = {6004, 6005, 6006};  // by dense rank
constexpr int32_t kFontKind = 1, kFontKindSecond = 2, kAlignLeft = 0, kAlignCentre = 1;
constexpr uint32_t kTextBuffer = 32;

// Start points of the stage by the number placed (rows 1..4).
constexpr int32_t kStagePoints[4][4] = {{653, 0, 0, 0}, {651, 652, 0, 0}, {653, 651, 652, 0}, {651, 652, 654, 655}};

// Layout of the tables and the pedestals: our own values, the ROM keeps its
// own where it is drawn by the game's data.
namespace layout {
// The name and score column over the stage.
constexpr float kColumnAlpha = 1.0f, kColumnScaleX = 1.0f, kColumnScaleY = 1.0f;
constexpr float kColumnBottom = 24.0f, kColumnName = 20.0f, kColumnScore = 40.0f, kColumnLine = 16.0f;
// The ranking table of the results menus, from the View's origin.
constexpr float kTitleX = 160.0f, kTitleY = 36.0f, kRowsTop = 64.0f, kRowStep = 20.0f;
constexpr float kLabelX = 40.0f, kLabel2Dx = 24.0f, kNameX = 100.0f, kScoreX = 220.0f;
// The match-result title.
constexpr float kAppearAlpha = 255.0f, kEndTitleY = 20.0f;
// The pedestals.
constexpr float kPedestalTurn = 0.02f, kPedestalScale = 1.0f;
}  // namespace layout

int32_t player_count(const Guest& g) { return g.s8(kOptions + GameOptions::score_entries.off); }
uint32_t entry(uint32_t i) { return kOptions + GameOptions::score_entry(i); }
uint32_t ranked_slot(int32_t i) { return kRankedEntries + 4 * static_cast<uint32_t>(i); }
uint32_t ranked(const Guest& g, int32_t i) { return g.u32(ranked_slot(i)); }
uint8_t score(const Guest& g, uint32_t e) { return g.read(e, OptionsEntry::score); }
uint32_t row(int32_t i) { return kRankRows + RankRow::size * static_cast<uint32_t>(i); }

// The list has kMaxRanked places.
int32_t to_ranked(int32_t n) { return std::clamp(n, 0, static_cast<int32_t>(kMaxRanked)); }
// The ranking as stored: n, then the entries best first.
int32_t ranked_n(const Guest& g) { return to_ranked(ranked_count.get(g)); }
// The clear loser has no place on the stage.
int32_t placed_n(const Guest& g) { return ranked_n(g) - (clear_loser.get(g) != 0 && ranked_n(g) > 0 ? 1 : 0); }

uint32_t character_record(int32_t c) {
  return player::kCharacterTable + player::CharacterEntry::size * static_cast<uint32_t>(c);
}
uint32_t character_name(const Guest& g, uint32_t e) {
  return g.u32(g.read(character_record(g.read(e, ResultEntry::row)), player::CharacterEntry::name));
}

// The score in the singular or the plural format.
void format_score(Guest& g, uint32_t buffer, uint32_t e) {
  const uint8_t s = score(g, e);
  call_guest<int32_t>(g, sym::sprintf, buffer, s == 1 ? kScoreSingular : kScorePlural, static_cast<int32_t>(s));
}

void print(Guest& g, uint32_t text, int32_t x, int32_t y) { call_guest(g, sym::text_print, text, x, y, 255); }

void text_style(Guest& g, int32_t font, int32_t align) {
  screen::text_font_kind.set(g, font);
  screen::text_shadow_on.set(g, 1);
  screen::text_align.set(g, align);
}

int32_t lift_of(Guest& g, uint32_t world, uint16_t type) {
  const int32_t k = g.s16(kStageLift + 2u * type);
  const uint32_t p = call_guest<uint32_t>(g, sym::world_placement_find, world, kLiftKind, kLiftBase + k);
  return p == 0 ? 0 : f32_to_s32(g.read(p, ActorDescriptor::size_30));
}

// Spawns the character of entry e at the start point; 0 when it could not.
uint32_t spawn_at(Guest& g, uint32_t world, uint32_t point, uint16_t type) {
  const int32_t index = call_guest<int32_t>(g, sym::world_type_index, world, static_cast<uint32_t>(type));
  const uint32_t templ = call_guest<uint32_t>(g, sym::world_placement_find, world, kTemplateKind, kTemplateId);
  if (templ == 0) return 0;
  const uint32_t floor = call_guest<uint32_t>(g, sym::region_query, world, point);
  const uint32_t a =
      call_guest<uint32_t>(g, sym::actor_spawn_pooled, world + World::actor_pool, index, static_cast<uint32_t>(type),
                           templ, floor, g.read(point, world::StartPoint::position[0]),
                           g.read(point, world::StartPoint::position[1]), g.read(point, world::StartPoint::position[2]),
                           g.read(point, world::StartPoint::heading), 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0u);
  if (a == 0) return 0;
  g.write(a, Actor::type_id, type);
  return a;
}

}  // namespace

/// 0x0040C4E8 results_rank_entries: the entries ordered by score, highest
/// first, and whether the top and the bottom two differ.
void results_rank_entries(Guest& g) {
  // deviation: the list has four places; a stored count beyond them ranks
  // four (and a negative one none), where the console writes past it.
  const int32_t n = to_ranked(player_count(g));
  ranked_count.set(g, n);
  for (int32_t i = 0; i < n; i++) g.write_u32(ranked_slot(i), entry(static_cast<uint32_t>(i)));
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = i + 1; j < n; j++) {
      const uint32_t a = ranked(g, i), b = ranked(g, j);
      if (score(g, a) >= score(g, b)) continue;
      g.write_u32(ranked_slot(i), b);
      g.write_u32(ranked_slot(j), a);
    }
  // deviation: the console compares order[1] and order[n - 2] for any n; with
  // fewer than two players they lie outside the list, and both flags are 0.
  if (n < 2) {
    line102_allowed.set(g, 0);
    clear_loser.set(g, 0);
    return;
  }
  line102_allowed.set(g, score(g, ranked(g, 0)) != score(g, ranked(g, 1)) ? 1 : 0);
  clear_loser.set(g, score(g, ranked(g, n - 1)) != score(g, ranked(g, n - 2)) ? 1 : 0);
}
GUEST_ROUTINE(results_rank_entries);

/// 0x0040C9F0 results_stage_setup: a0 World. The ranked characters on their
/// start points, best in the middle; a rank whose point is missing keeps
/// its row as it was.
void results_stage_setup(Guest& g, uint32_t world) {
  const int32_t c = placed_n(g);
  GuestFrame frame(g, world::StartPoint::size);
  const uint32_t point = frame.addr();
  bool placed[kMaxRanked] = {};
  for (int32_t i = 0; i < c; i++) {
    if (call_guest<int32_t>(g, sym::world_start_point_pick, world, kStagePoints[c - 1][i], point) == 0) continue;
    placed[i] = true;
    const uint16_t type = g.read(character_record(g.read(ranked(g, i), ResultEntry::row)), player::CharacterEntry::id);
    const uint32_t a = spawn_at(g, world, point, type);
    // The console picks expression 5 for the last rank when there is a clear
    // loser, who is never placed: every character here speaks with 2.
    if (a != 0)
      call_guest(g, sym::voice_speaker_set_expression, g.read(a, Actor::speaker), kExpression, kExpressionTime);
    g.write(row(i), RankRow::rank, i);
    g.write(row(i), RankRow::actor, a);
    g.write(row(i), RankRow::lift, lift_of(g, world, type));
  }
  int32_t rank = 0;
  for (int32_t u = 0; u < c; u++) {
    if (u > 0 && score(g, ranked(g, u)) != score(g, ranked(g, u - 1))) rank++;
    if (placed[u]) g.write(row(u), RankRow::rank, rank);
  }
  line103_awaited.set(g, 0);
}
GUEST_ROUTINE(results_stage_setup);

/// 0x0040CDB4 results_models_draw: the pedestal under each placed
/// character, by its dense rank, turning with the mode's frames.
void results_models_draw(Guest& g) {
  const uint32_t world = World::base;
  for (int32_t i = 0; i < placed_n(g); i++) {
    const uint32_t a = g.read(row(i), RankRow::actor);
    const int32_t rank = g.read(row(i), RankRow::rank);
    if (a == 0 || rank < 0 || rank > 2) continue;
    const int32_t type = call_guest<int32_t>(g, sym::world_type_index, world, static_cast<uint32_t>(kPedestals[rank]));
    if (type == -1) continue;
    const uint32_t fixed = call_guest<uint32_t>(g, sym::matrix_pool_take, screen::kLevelMatrixPool, 1);
    if (fixed == 0) continue;
    GuestFrame frame(g, 64);
    const uint32_t m = frame.addr();
    const float y = g.read(a, Actor::position[1]) + static_cast<float>(g.read(row(i), RankRow::lift));
    call_guest(g, sym::mtx_translation, m, g.read(a, Actor::position[0]), y, g.read(a, Actor::position[2]));
    const float turns = static_cast<float>(kernel::words::mode_frame_count.get(g));
    call_guest(g, sym::mtx_rotate_y, m, turns * layout::kPedestalTurn);
    call_guest(g, sym::mtx_prescale, m, layout::kPedestalScale, layout::kPedestalScale, layout::kPedestalScale);
    call_guest(g, sym::mtx_swap_rows_yz, m);
    call_guest(g, sym::mtx_to_fixed, m, fixed);
    call_guest(g, sym::frame_render_reset);
    const uint32_t key = call_guest<uint32_t>(g, sym::world_type_data_key, world, type);
    call_guest(g, sym::model_draw_by_id, key, fixed, kernel::mode_screens_data::kModelStaticList, 0, 0, -1, 1);
    call_guest(g, sym::scene_render, 0, 1);
  }
}
GUEST_ROUTINE(results_models_draw);

/// 0x0040D03C results_draw: a0 GameState. Name and score of every ranked
/// player along the bottom, faded with the cut-scene's overlay.
void results_draw(Guest& g, uint32_t gs) {
  const int32_t alpha = f32_to_s32(words::overlay_alpha.get(g) * layout::kColumnAlpha);
  text_style(g, kFontKind, kAlignLeft);
  call_guest(g, sym::text_set_colour, 0, 255, 255);
  const uint32_t view = call_guest<uint32_t>(g, sym::game_first_view, gs);
  const float sx = g.read(view, View::screen_scale_x) * layout::kColumnScaleX;
  const float sy = g.read(view, View::screen_scale_y) * layout::kColumnScaleY;
  const int32_t n = ranked_n(g);
  int32_t y = video::screen_height.get(g) - f32_to_s32(static_cast<float>(16 * n) * sy) -
              f32_to_s32(layout::kColumnBottom * sy);
  GuestFrame text(g, kTextBuffer);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t e = ranked(g, i);
    call_guest(g, sym::text_print, character_name(g, e), f32_to_s32(sx * layout::kColumnName + 20.0f), y, alpha);
    format_score(g, text.addr(), e);
    call_guest(g, sym::text_print, text.addr(),
               f32_to_s32(static_cast<float>(video::screen_width.get(g)) - sx * layout::kColumnScore), y, alpha);
    y = f32_to_s32(static_cast<float>(y) + sy * layout::kColumnLine);
  }
}
GUEST_ROUTINE(results_draw);

/// 0x0040D27C results_start_cutscene: one scene with a clear loser, another
/// without.
void results_start_cutscene(Guest& g) {
  call_guest<int32_t>(g, sym::cutscene_start, clear_loser.get(g) != 0 ? kCutsceneClearLoser : kCutsceneOthers);
}
GUEST_ROUTINE(results_start_cutscene);

/// 0x0040D2AC results_line_done: 1 once the running line timer has run out.
int32_t results_line_done(Guest& g) {
  if (line103_awaited.get(g) == 0) return 0;
  line103_time.set(g, line103_time.get(g) - kernel::words::frame_step.get(g));
  return line103_time.get(g) <= 0.0f ? 1 : 0;
}
GUEST_ROUTINE(results_line_done);

/// 0x0040D2FC results_end_match_select: ends the match from the pause menu
/// (or leaves the menu once it has ended); with one player, back to the
/// front end.
int32_t results_end_match_select(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  const uint32_t user = g.read(inst, MenuInstance::user);
  switch (g.read(player::PlayerManager::base, player::PlayerManager::player_count)) {
    case 2:
      if (g.read(kGameState, GameState::play_ended) != 0) {
        g.write(user, player::Player::control, int16_t{0});
      } else {
        g.write(kGameState, GameState::end_reason, kernel::kEndReasonQuit);
        call_guest(g, sym::players_enter_end_state, player::PlayerManager::base);
      }
      break;
    case 1: call_guest(g, sym::play_restart_request_alt, kGameState); break;
    default: g.write(user, player::Player::control, int16_t{0}); break;
  }
  return 1;
}
GUEST_ROUTINE(results_end_match_select);

/// 0x0040D374 results_match_ended: menu update; closes once the match has ended.
int32_t results_match_ended(Guest& g, guest::Unread, guest::Unread) {
  return g.read(kGameState, GameState::play_ended) != 0 ? 1 : 0;
}
GUEST_ROUTINE(results_match_ended);

/// 0x0040D384 results_menu_rank: a menu callback that ranks anew; 0, so
/// that as an update it never closes the menu.
int32_t results_menu_rank(Guest& g, guest::Unread, guest::Unread) {
  results_rank_entries(g);
  return 0;
}
GUEST_ROUTINE(results_menu_rank);

/// The ranking table in the instance's View: title, then one row per
/// ranked player with its place, name and score.
void results_rows_draw(Guest& g, uint32_t inst) {
  const uint32_t view = g.read(inst, MenuInstance::view);
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  const float ox = g.read(view, View::vp_x), oy = g.read(view, View::vp_y);
  call_guest(g, sym::draw2d_begin);
  text_style(g, kFontKind, kAlignCentre);
  call_guest(g, sym::text_set_scale, sx, sy);
  call_guest(g, sym::text_set_colour, 255, 255, 255);
  print(g, kTitle, f32_to_s32(ox + layout::kTitleX * sx), f32_to_s32(oy + layout::kTitleY * sy));
  screen::text_align.set(g, kAlignLeft);
  GuestFrame text(g, kTextBuffer);
  for (int32_t i = 0; i < ranked_n(g); i++) {
    const uint32_t e = ranked(g, i);
    const int32_t y = f32_to_s32(oy + (layout::kRowsTop + static_cast<float>(i) * layout::kRowStep) * sy);
    const int32_t x = f32_to_s32(ox + layout::kLabelX * sx);
    call_guest(g, sym::text_set_colour, 255, 255, 0);
    screen::text_font_kind.set(g, kFontKind);
    print(g, kRankLabels + 4 * static_cast<uint32_t>(i), x, y);
    screen::text_font_kind.set(g, kFontKindSecond);
    print(g, kRankLabels2 + 4 * static_cast<uint32_t>(i), f32_to_s32(static_cast<float>(x) + layout::kLabel2Dx * sx),
          y);
    call_guest(g, sym::text_set_colour, 0, 255, 255);
    screen::text_font_kind.set(g, kFontKind);
    print(g, character_name(g, e), f32_to_s32(ox + layout::kNameX * sx), y);
    format_score(g, text.addr(), e);
    print(g, text.addr(), f32_to_s32(ox + layout::kScoreX * sx), y);
  }
}

/// 0x0040D3A0 results_panel_draw: menu draw; why the match ended, then the
/// ranking.
void results_panel_draw(Guest& g, uint32_t inst, guest::Unread) {
  call_guest(g, sym::draw2d_image_mode,
             static_cast<uint32_t>(f32_to_s32(g.read(inst, MenuInstance::appear) * layout::kAppearAlpha)));
  call_guest(g, sym::draw2d_begin);
  text_style(g, kFontKind, kAlignCentre);
  call_guest(g, sym::text_set_colour, 255, 0, 128);
  const uint32_t view = g.read(inst, MenuInstance::view);
  const float sx = g.read(view, View::screen_scale_x), sy = g.read(view, View::screen_scale_y);
  call_guest(g, sym::text_set_scale, sx, sy);
  const int32_t reason = g.read(kGameState, GameState::end_reason);
  if (reason >= 1 && reason <= 3)
    print(g, kEndTitles[reason - 1], guest::div_s32(video::screen_width.get(g), 2),
          f32_to_s32(layout::kEndTitleY * sy));
  results_rows_draw(g, inst);
}
GUEST_ROUTINE(results_panel_draw);

/// 0x0040D4D4 results_restart_select: back to the front end.
int32_t results_restart_select(Guest& g, guest::Unread, guest::Unread, guest::Unread) {
  call_guest(g, sym::play_restart_request_alt, kGameState);
  return 0;
}
GUEST_ROUTINE(results_restart_select);

/// 0x0040D4FC results_menu_rank: the second menu's copy.
GUEST_ROUTINE_AS(results_menu_rank_0040D4FC, results_menu_rank);

/// 0x0040D518 results_rows_panel_draw: menu draw; the ranking, then the panel.
void results_rows_panel_draw(Guest& g, uint32_t inst, uint32_t manager) {
  results_rows_draw(g, inst);
  call_guest(g, sym::menu_draw_panel, inst, manager);
}
GUEST_ROUTINE(results_rows_panel_draw);

/// 0x0040D554 results_match_ended: the second menu's copy.
GUEST_ROUTINE_AS(results_match_ended_0040D554, results_match_ended);

}  // namespace game::frontend
