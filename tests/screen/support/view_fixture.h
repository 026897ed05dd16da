// Offers: the part of the Screen and View tests: the View routines' data
// constants and the screen size written, a Screen with a View array and a
// message pool as the game mode's reset leaves them, and recording fakes of
// the Views' neighbours not built yet (and of a few built ones a test needs
// to see called), beside the 2D drawing fixture (draw2d_test.h).
//
// Fakes and their log lines ("name arg arg", addresses as 0x%08X):
// area_music_update, menus_update, cutscene_camera_apply, view_items_reset,
// menu_manager_init, view_flash_step,
// shake_channel_step (result from channel_rest, 1 by default),
// cutscene_in_window (result cutscene_window), region_query (result
// region_floor), surface_height (result ground), point_in_frustum (result 1),
// world_area_record (result area), player_of_view (result owners[view]),
// player_set_state, voice_first_player_line_by_value, world_targets_remaining
// (result targets_remaining), draw2d_begin, text_set_scale, rand_lerp (results
// from rand_results in turn), camera-mode handlers at kModeEnter[i].
// text_print, image_draw and image_draw_scaled are recorded in prints and
// images.
// Unlogged: cutscene_playing, cutscene_eval_float_track and
// cutscene_view_scale (results from the members below), view_get_position
// (copies the frustum apex) and the port's widen_view_cull_hook (records f21
// and f22, and lowers f21 to cull_hook_angle when set).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/screen/support/draw2d_test.h"

namespace screentest {

inline constexpr int32_t kScreenW = 320, kScreenH = 240;
inline constexpr uint32_t kViews = 0x80380000;                       // the View array, up to 4 (and room for a fifth)
inline constexpr uint32_t kMessagePool = 0x80385000;                 // 16 ViewMessages
inline constexpr uint32_t kTexts = 0x80386000;                       // strings of the tests
inline constexpr uint32_t kModeEnter[2] = {0x0029F900, 0x0029F908};  // camera-mode handlers, free code space

// Data constants as the fixture seeds them.
inline constexpr float kOne = 1.0f, kFarDist = 4000.0f, kBaseFov = 0.75f, kCameraQuatW = 1.25f, kFovTarget = 0.8f;
inline constexpr uint32_t kDefaultAreaMask = 0x00F0;
inline constexpr float kGrow[4] = {1.0f, 3.0f, 5.0f, 7.0f};  // width, height, x, y
inline constexpr float kShrink[4] = {2.0f, 4.0f, 6.0f, 8.0f};
inline constexpr float kMessageDuration = 90.0f, kMessageTimeScale = 60.0f, kKeyedDuration = 45.0f,
                       kKeyedTimeScale = 30.0f;
inline constexpr float kRootInset = 10.0f, kLeftInset = 12.0f, kCentre = 0.5f, kTop[2] = {20.0f, 30.0f},
                       kOptionScale = 0.75f, kLine = 14.0f;
inline constexpr const char* kFormat = "%s %d";
inline constexpr uint32_t kMaxViews = 4, kMessages = 16;

struct Print {
  std::string text;
  int32_t x, y, alpha;
  bool operator==(const Print&) const = default;
};
struct ImageCall {
  std::string name;  // image_draw or image_draw_scaled
  int32_t id, frame, x, y;
  float sx, sy;  // image_draw_scaled: scale, 0
  int32_t last;
  bool operator==(const ImageCall&) const = default;
};

std::string hex(uint32_t v);

// The Views' side of a Draw2dTest, as a member: set_up (after the fixture's
// SetUp) writes the data image values and puts the fakes in place.
class ViewBench {
 public:
  ViewBench(guest::Guest& g, tftest::Fakes& fakes) : m_g(g), m_fakes(fakes) {}
  void set_up();

  // The Screen at its address after screen_init and a game-mode reset with
  // n Views (all free) and the 16 messages (all free).
  uint32_t screen_with_views(uint32_t n);
  uint32_t view_at(uint32_t i) const { return kViews + i * 4016; }
  uint32_t message_at(uint32_t i) const { return kMessagePool + i * 36; }
  // A string in guest memory.
  uint32_t text(const std::string& s);

  std::vector<std::string> log_lines() const { return log.lines(); }

  tftest::CallLog log;
  int32_t cutscene_window = 0;
  int32_t cutscene_playing = 0;
  float cutscene_fov = 0.0f, cutscene_far = 0.0f;
  std::vector<std::pair<float, float>> cull_hook_seen;  // f21, f22
  std::optional<float> cull_hook_angle;
  uint32_t region_floor = 0;
  float ground = 0.0f;
  uint32_t area = 0;
  int32_t targets_remaining = 0;
  std::map<uint32_t, int32_t> channel_rest;  // ShakeChannel -> shake_channel_step's result
  std::map<uint32_t, uint32_t> owners;       // View -> Player
  std::vector<float> rand_results;           // rand_lerp's results, taken from the front
  std::vector<Print> prints;
  std::vector<ImageCall> images;

 private:
  guest::Guest& m_g;
  tftest::Fakes& m_fakes;
  uint32_t m_next_text = kTexts;
};

}  // namespace screentest
