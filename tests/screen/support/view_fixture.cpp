/*
 * Prepares guest memory for Screen and View tests and stands in for the routines around them.
 * ViewBench::set_up writes the constants and registers the fakes; a test then builds a Screen with
 * screen_with_views and calls the routine it is about. The fakes take their results from the
 * bench's public members when they are called, so a test may change a result between two calls.
 * What they see goes to log, prints, images and cull_hook_seen. The fakes hold a pointer to the
 * bench, so it must stay at its address while they can be called.
 */
#include "tests/screen/support/view_fixture.h"

#include <cstdio>

#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/math/mtx_build.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/player/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "tests/math/support/data_image.h"

namespace screentest {

using game::guest::call_guest;
using guest::Guest;
using namespace game::screen;

std::string hex(uint32_t v) {
  char s[16];
  // Zero-padded to eight upper-case digits, so 0x29F900 becomes "0x0029F900". Log lines are
  // compared as text, so expected lines need the same form.
  std::snprintf(s, sizeof s, "0x%08X", v);
  return s;
}

namespace {

std::string read_text(const Guest& g, uint32_t p) {
  std::string s;
  // Stops at the zero byte and copies the characters, so a recorded print keeps its text even if
  // the guest buffer is reused later.
  for (; g.u8(p) != 0; p++) s.push_back(static_cast<char>(g.u8(p)));
  return s;
}

std::string num(float v) {
  char s[32];
  // %g drops trailing zeros and keeps six significant digits: 100.0 is logged as "100" and 0.25 as
  // "0.25".
  std::snprintf(s, sizeof s, "%g", v);
  return s;
}

}  // namespace

void ViewBench::set_up() {
  guest::Guest& g = m_g;
  tftest::Fakes& fakes = m_fakes;
  namespace vd = view_data;
  tftest::DataImageWriter d(g);
  game::frontend::video::screen_width.set(g, kScreenW);
  game::frontend::video::screen_height.set(g, kScreenH);
  game::kernel::words::frame_step.set(g, 1.0f);
  d.put_f32(game::math::mtx_build_data::kIdentityOne, 1.0f);
  mathtest::write_print_tables(d);
  d.put(vd::default_area_mask, kDefaultAreaMask);
  d.put(vd::one, kOne);
  d.put(vd::far_dist, kFarDist);
  d.put(vd::base_fov, kBaseFov);
  d.put(vd::camera_quat_w, kCameraQuatW);
  d.put(vd::fov_target, kFovTarget);
  // Same order as kGrow and kShrink: width, height, x, y. Index 2 gives x a grow of 5 and a shrink
  // of 6; all eight values differ, so a mixed-up timer shows in a result.
  const vd::ApproachTimers timers[4] = {vd::kApproachWidth, vd::kApproachHeight, vd::kApproachX, vd::kApproachY};
  for (int i = 0; i < 4; i++) {
    d.put(timers[i].grow, kGrow[i]);
    d.put(timers[i].shrink, kShrink[i]);
  }
  d.put_text(vd::kMessageFormat, kFormat);
  d.put(vd::message_root_inset, kRootInset);
  d.put(vd::message_left_inset, kLeftInset);
  d.put(vd::message_centre, kCentre);
  d.put(vd::message_top[0], kTop[0]);
  d.put(vd::message_top[1], kTop[1]);
  d.put(vd::message_scale, kOptionScale);
  d.put(vd::message_line, kLine);
  d.put(vd::message_duration, kMessageDuration);
  d.put(vd::message_time_scale, kMessageTimeScale);
  d.put(vd::keyed_duration, kKeyedDuration);
  d.put(vd::keyed_time_scale, kKeyedTimeScale);
  // Points the first two camera-mode entries at the addresses that get the mode_enter fakes below.
  // A test that uses a higher mode has to write its own entry.
  d.put_u32(CameraModeEntry::table, kModeEnter[0]);
  d.put_u32(CameraModeEntry::table + CameraModeEntry::size, kModeEnter[1]);

  // Makes a fake for a routine with one address argument. Only the name's pointer is kept, so pass
  // a string literal.
  auto note1 = [this](const char* name) {
    return [this, name](Guest&, uint32_t a) { log.note(std::string(name) + " " + hex(a)); };
  };
  typed_fake<uint32_t>(fakes, sym::area_music_update, note1("area_music_update"));
  typed_fake<uint32_t>(fakes, sym::menus_update, note1("menus_update"));
  typed_fake<uint32_t>(fakes, sym::cutscene_camera_apply, note1("cutscene_camera_apply"));
  typed_fake<>(fakes, sym::cutscene_playing, [this](Guest&) { return cutscene_playing; });
  typed_fake<>(fakes, sym::cutscene_eval_float_track, [this](Guest&) { return cutscene_fov; });
  typed_fake<>(fakes, sym::cutscene_view_scale, [this](Guest&) { return cutscene_far; });
  typed_fake<uint32_t, uint32_t>(fakes, sym::view_get_position,
                                 [](Guest& g, uint32_t out, uint32_t v) { g.copy(out, v + View::frustum_apex, 12); });
  // Registered untyped because its inputs are in f21 and f22, which it reads directly. The pair is
  // recorded before f21 is replaced, so cull_hook_seen holds the angle as the caller passed it.
  fakes.fake(sym::widen_view_cull_hook, [this](Guest& g) {
    cull_hook_seen.push_back({g.fpr_f32(21), g.fpr_f32(22)});
    if (cull_hook_angle) g.set_fpr_f32(21, *cull_hook_angle);
  });
  typed_fake<uint32_t>(fakes, sym::view_items_reset, note1("view_items_reset"));
  typed_fake<uint32_t>(fakes, sym::menu_manager_init, note1("menu_manager_init"));
  typed_fake<uint32_t>(fakes, sym::view_flash_step, note1("view_flash_step"));
  for (int i = 0; i < 2; i++)
    typed_fake<uint32_t>(fakes, kModeEnter[i],
                         [this, i](Guest&, uint32_t v) { log.note("mode_enter " + std::to_string(i) + " " + hex(v)); });
  typed_fake<uint32_t>(fakes, sym::shake_channel_step, [this](Guest&, uint32_t c) {
    log.note("shake_channel_step " + hex(c));
    // A channel without an entry gives 1, so a test lists only the channels that should return
    // something else.
    auto it = channel_rest.find(c);
    return it == channel_rest.end() ? 1 : it->second;
  });
  typed_fake<>(fakes, sym::cutscene_in_window, [this](Guest&) {
    log.note("cutscene_in_window");
    return cutscene_window;
  });
  typed_fake<uint32_t, uint32_t>(fakes, sym::region_query, [this](Guest&, uint32_t world, uint32_t pos) {
    log.note("region_query " + hex(world) + " " + hex(pos));
    return region_floor;
  });
  typed_fake<uint32_t, float, float>(fakes, sym::surface_height, [this](Guest&, uint32_t s, float x, float z) {
    log.note("surface_height " + hex(s) + " " + num(x) + " " + num(z));
    return ground;
  });
  typed_fake<uint32_t, uint32_t>(fakes, sym::point_in_frustum, [this](Guest& g, uint32_t planes, uint32_t p) {
    // The point is logged by its coordinates, not its address, so the line does not depend on
    // where the caller keeps it.
    log.note("point_in_frustum " + hex(planes) + " " + num(g.f32(p)) + " " + num(g.f32(p + 4)) + " " +
             num(g.f32(p + 8)));
    return 1;
  });
  typed_fake<uint32_t, uint32_t>(fakes, sym::world_area_record, [this](Guest&, uint32_t world, uint32_t s) {
    log.note("world_area_record " + hex(world) + " " + hex(s));
    return area;
  });
  typed_fake<uint32_t>(fakes, sym::player_of_view, [this](Guest&, uint32_t v) {
    auto it = owners.find(v);
    // A View without an entry in owners gets 0, the case of a View that no Player owns.
    return it == owners.end() ? 0u : it->second;
  });
  typed_fake<uint32_t, uint32_t, int32_t>(
      fakes, sym::player_set_state, [this](Guest&, uint32_t p, uint32_t q, int32_t s) {
        log.note("player_set_state " + hex(p) + " " + hex(q) + " " + std::to_string(s));
      });
  typed_fake<float>(fakes, sym::voice_first_player_line_by_value,
                    [this](Guest&, float v) { log.note("voice " + num(v)); });
  typed_fake<uint32_t>(fakes, sym::world_targets_remaining, [this](Guest&, uint32_t world) {
    log.note("world_targets_remaining " + hex(world));
    return targets_remaining;
  });
  typed_fake<>(fakes, sym::draw2d_begin, [this](Guest&) { log.note("draw2d_begin"); });
  typed_fake<float, float>(fakes, sym::text_set_scale,
                           [this](Guest&, float x, float y) { log.note("text_set_scale " + num(x) + " " + num(y)); });
  typed_fake<float, float>(fakes, sym::rand_lerp, [this](Guest&, float a, float b) {
    log.note("rand_lerp " + num(a) + " " + num(b));
    // The call is logged even when no result is queued. The 0 returned then ignores a and b, so it
    // can lie outside their range.
    if (rand_results.empty()) return 0.0f;
    const float r = rand_results.front();
    rand_results.erase(rand_results.begin());
    return r;
  });
  typed_fake<uint32_t, int32_t, int32_t, int32_t>(fakes, sym::text_print,
                                                  [this](Guest& g, uint32_t t, int32_t x, int32_t y, int32_t alpha) {
                                                    prints.push_back(Print{read_text(g, t), x, y, alpha});
                                                  });
  typed_fake<int32_t, int32_t, int32_t, int32_t, float, float, int32_t>(
      fakes, sym::image_draw,
      [this](Guest&, int32_t id, int32_t frame, int32_t x, int32_t y, float sx, float sy, int32_t centre) {
        // Both image fakes append to the same vector, so the order of draws across the two
        // routines is kept and the name tells them apart.
        images.push_back(ImageCall{"image_draw", id, frame, x, y, sx, sy, centre});
      });
  typed_fake<int32_t, int32_t, int32_t, int32_t, float, int32_t>(
      fakes, sym::image_draw_scaled,
      [this](Guest&, int32_t id, int32_t frame, int32_t x, int32_t y, float scale, int32_t flag) {
        images.push_back(ImageCall{"image_draw_scaled", id, frame, x, y, scale, 0.0f, flag});
      });
}

uint32_t ViewBench::screen_with_views(uint32_t n) {
  guest::Guest& g = m_g;
  const uint32_t s = Screen::base;
  // screen_init runs before the fields are written, so nothing it stores can replace the arrays
  // and counts set here.
  call_guest(g, sym::screen_init, s);
  g.write(s, Screen::view_array, n == 0 ? 0u : kViews);
  g.write(s, Screen::view_count, static_cast<int32_t>(n));
  // Views join the free list in index order: with n = 2 these are 0x80380000 and 0x80380FB0, 4016
  // bytes apart. Keep n within kMaxViews, since the message pool follows the array.
  for (uint32_t i = 0; i < n; i++) call_guest(g, sym::list_push_tail, s + Screen::free_views, view_at(i));
  g.write(s, Screen::message_pool, kMessagePool);
  g.write(s, Screen::message_count, static_cast<int32_t>(kMessages));
  for (uint32_t i = 0; i < kMessages; i++) call_guest(g, sym::list_push_tail, s + Screen::free_messages, message_at(i));
  // Drops the lines logged while the Screen was built, so a test counts only its own calls. prints
  // and images are not cleared.
  log.clear();
  return s;
}

uint32_t ViewBench::text(const std::string& s) {
  guest::Guest& g = m_g;
  const uint32_t at = m_next_text;
  tftest::DataImageWriter(g).put_text(at, s.c_str());
  // Leaves room for the terminating zero and keeps the next string 4-aligned: "abc" takes 4 bytes,
  // "abcd" takes 8. The position only moves forward, so strings placed earlier stay valid.
  m_next_text += static_cast<uint32_t>(s.size() + 4) & ~3u;
  return at;
}

}  // namespace screentest
