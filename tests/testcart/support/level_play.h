// Offers: the cartridge's level in process with the real game. The kernel's
// resource manager loads the main container and the level's container from
// the cartridge's ROM, the world's boot and level start run their loaders,
// and frames run as the kernel builds them. Only the hardware's edges are
// the fixture's (the cartridge DMA hook, the threads the kernel would start,
// the audio interface).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/behaviour/sym.h"
#include "game/collision/mesh.h"
#include "game/collision/sym.h"
#include "game/frontend/cutscene.h"
#include "game/frontend/memory_map_setup.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/packed_block.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/game_state.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/frame_step.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/roster_slots.h"
#include "game/records/render/records.h"
#include "game/records/sound/sound_player.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/hud_slide.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "game/world/cells.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "lib/guest/gbi.h"
#include "lib/renderer/software_device.h"
#include "tests/kernel/support/resource_fixture.h"
#include "tests/shared/test_port.h"
#include "tests/support/png_writer.h"
#include "tests/testcart/support/data_reads.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/level.h"

namespace leveltest {

using game::actor::Actor;
using game::collision::CollisionTriangle;
using game::world::World;
using game::guest::call_guest;
using guest::Guest;
namespace lv = testcart::level;

inline constexpr uint32_t kW = World::base;
inline constexpr uint32_t kAudioHeapBytes = 0x21000;

inline const testcart::Cart& cart() {
  static const testcart::Cart c = testcart::make_cart();
  return c;
}

inline const std::vector<uint8_t>& cart_image() {
  static const std::vector<uint8_t> image = cart().image();
  return image;
}

class LevelCartTest : public ::testing::Test {
 protected:
  tftest::TestPort m_port;  // the port's state the hooks read, fresh for each test
  KERNELTEST_RESOURCE_PART(m_res);

  void SetUp() override {
    m_res.set_up(cart_image());
    lay_data_image();
    // The audio interface and the scheduler's hand-over of the sound's tasks:
    // the audio thread builds its first frame and waits.
    fake(sym::ai_status_hook, [](Guest& fg) { fg.set_v0(0); });
    fake(sym::ai_next_buffer_hook, [](Guest& fg) { fg.set_v0(0); });
    fake(sym::sched_add_client, [](Guest&) {});
    fake(sym::sched_submit_task, [this](Guest& fg) { m_sent = fg.a1(); });
    if (std::getenv("TF_WATCH_DATA") != nullptr) {
      watch = std::make_unique<carttest::DataReadWatch>(rdram, guest::memory_map::kGameImage.start + 0xA0000,
                                                        guest::memory_map::kGameImage.end);
      for (const auto& [rom, byte] : cart().data().bytes())
        if (rom >= rommaker::kBootRomOffset)
          watch->known(rommaker::kBootGuestAddr + (rom - rommaker::kBootRomOffset), 1);
    }
    on_main([](Guest& tg) {
      call_guest(tg, sym::vmem_init);
      call_guest(tg, sym::game_state_init, game::kernel::GameState::base);
      place_buffers(tg);
      call_guest(tg, sym::frame_records_init, game::kernel::GameState::base);
      // What the boot's memory map gives the sound manager.
      const uint32_t block =
          call_guest<uint32_t>(tg, sym::mem_alloc, guest::unread, kAudioHeapBytes, 3u, guest::unread);
      game::sound::words::audio_heap_block.set(tg, tg.u32(block));
      game::sound::words::audio_heap_length.set(tg, kAudioHeapBytes);
      call_guest(tg, sym::sound_init);
      call_guest(tg, sym::screen_init, game::screen::Screen::base);
      call_guest(tg, sym::player_manager_init, game::player::PlayerManager::base);
      call_guest(tg, sym::collision_results_init);
      call_guest(tg, sym::world_boot_init, kW, testcart::kMainContainerRom);
    });
  }
  void TearDown() override {
    if (watch) {
      const std::vector<uint32_t> reads = watch->first_reads();
      watch.reset();
      std::string list;
      for (uint32_t a : reads) list += kerneltest::hex(a) + " ";
      printf("[data] %zu words read before written: %s\n", reads.size(), list.c_str());
    }
    m_res.tear_down();
  }
  std::unique_ptr<carttest::DataReadWatch> watch;

  // What the boot's memory map leaves for the frames: the display-list
  // buffers above the heap, the pictures between the game's uninitialised
  // data and the test threads' records.
  static constexpr uint32_t kPictureBytes = 320 * 240 * 2;
  static constexpr uint32_t kColourImage = 0x80120000;
  static constexpr uint32_t kScratch = 0x801C0000;      // the tests' own: 0x10000 bytes
  static constexpr uint32_t kScratchList = 0x801D0000;  // a display list of the tests': 0x10000 bytes
  static void place_buffers(Guest& tg) {
    namespace mm = game::frontend::memmap;
    mm::output.set(tg, 0x807C0000);
    mm::output_size.set(tg, 0x8000);
    for (uint32_t i = 0; i < 3; i++) mm::colour_images[i].set(tg, kColourImage + 0x26000 * i);
    mm::depth_image.set(tg, kColourImage + 0x26000 * 3);
    mm::command_halves[0].set(tg, 0x80780000);
    mm::command_halves[1].set(tg, 0x807A0000);
  }

  // The cartridge's bytes of the data image, where the boot copy puts them.
  void lay_data_image() {
    for (const auto& [rom, byte] : cart().data().bytes()) {
      const uint32_t addr = rommaker::kBootGuestAddr + (rom - rommaker::kBootRomOffset);
      if (rom >= rommaker::kBootRomOffset && addr < guest::memory_map::kUninitialisedData.start) g.write_u8(addr, byte);
    }
  }

  // What the play mode's set-up does: its scene's time scale, one player,
  // then the level started again.
  // Another level than the first is entered through the key of its start point.
  void start_play(int32_t level = lv::kLevelId, uint32_t start_key = 0) {
    for (const auto& w : game::kernel::mode_words::mode_scales)
      w.set(g, game::kernel::mode_play_data::kPlayScale.get(g));
    if (start_key != 0) g.write(kW, World::destination_key, start_key);
    on_main([level](Guest& tg) {
      call_guest(tg, sym::model_system_init, game::kernel::GameState::base + game::kernel::GameState::model_system);
      call_guest(tg, sym::scene_reset, game::screen::Screen::base, 1);
      call_guest(tg, sym::players_create, game::player::PlayerManager::base, 1u);
      call_guest(tg, sym::level_start, kW, level, 0);
    });
  }
  uint32_t player() const { return g.read(game::player::PlayerManager::base, game::player::PlayerManager::play_head); }
  // The level in play with its player, whose controller answers.
  void play(int32_t level = lv::kLevelId, uint32_t start_key = 0) {
    start_play(level, start_key);
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 13);
    connect_pad();
  }
  // The player's controller answers; its stick is smoothed as at start-up.
  void connect_pad() {
    m_pad = g.read(player() + game::player::Player::input, game::kernel::PlayerInput::controller);
    g.write(m_pad, game::kernel::ControllerRecord::connected, 1u);
    g.write(m_pad, game::kernel::ControllerRecord::smoothing, game::kernel::controllers_data::kSmoothingAtInit.get(g));
  }
  // One game frame of a step: the service reads the pad at both retraces.
  void frame(const lv::PadStep& s) {
    on_main([&](Guest& tg) {
      for (int r = 0; r < 2; r++)
        game::guest::call_guest(tg, sym::controller_update, m_pad, s.stick_x, s.stick_y, uint32_t{s.buttons});
    });
    run_frames(1);
  }
  uint32_t m_pad = 0;
  // The frame's actor lists over the whole level, as the world update builds them.
  void build_actor_lists() {
    const float area[4] = {-1.0f, -1.0f, 4000.0f, 4000.0f};
    for (uint32_t k = 0; k < 4; k++) g.write_f32(game::screen::kWorldActiveArea + 4 * k, area[k]);
    on_main([](Guest& tg) { call_guest(tg, sym::world_actor_lists_build, kW); });
  }

  // Frames as the kernel builds them: the fixed set-up, the play mode's draw
  // entry (which updates and draws the world), the list's end and its
  // submission, at a frame step of 1.
  void run_frames(int n) {
    for (int f = 0; f < n; f++) {
      g.write_f32(game::kernel::kFrameStep, 1.0f);
      on_main([](Guest& tg) { call_guest(tg, sym::frame_render, game::kernel::GameState::base); });
      if (!faults().empty()) return;
    }
  }

  // The level (the first, or another of the directory) in play, faded in.
  void play_faded_in(int32_t level = lv::kLevelId) {
    start_play(level);
    g.write(game::kernel::GameState::base, game::kernel::GameState::mode, 13);
    g.write(game::kernel::GameState::base, game::kernel::GameState::fade_level, 1.0e6f);
  }
  // The last frame the scheduler was sent, drawn (empty when none was); the
  // environment variable keep_env, when set, names a PNG file to keep it in.
  std::vector<uint8_t> draw_sent(const char* keep_env) {
    std::vector<uint8_t> rgb;
    if (m_sent == 0) return rgb;
    rgb = draw_frame(m_sent);
    if (const char* out = std::getenv(keep_env)) tftest::write_png(out, 320, 240, rgb);
    return rgb;
  }
  uint32_t m_sent = 0;  // the FrameRecord of the last graphics task submitted

  // A frame's display list (a FrameRecord's) drawn through the software
  // RDP into its colour image; the picture as 320 x 240 RGB.
  std::vector<uint8_t> draw_frame(uint32_t frame_record) {
    RT64::SoftwareDevice device;
    RT64::RspState rsp;
    device.process(rdram, g.read(frame_record, game::kernel::FrameRecord::list_start) & 0x3FFFFFF, 0, rsp,
                   RT64::OutputConfig{});
    const uint32_t image = g.read(frame_record, game::kernel::FrameRecord::frame_buffer);
    std::vector<uint8_t> rgb;
    for (uint32_t i = 0; i < 320 * 240; i++) {
      const uint16_t px = g.u16(image + 2 * i);
      for (uint32_t s : {11u, 6u, 1u}) rgb.push_back(static_cast<uint8_t>(((px >> s) & 31) * 255 / 31));
    }
    return rgb;
  }

  // The player's body moved (with its floor) to (x, z), facing h.
  void place_player(float x, float z, float h) {
    const uint32_t p = player();
    const auto [t, y] = floor_at(x, z);
    const float at[3] = {x, y, z};
    for (uint32_t k = 0; k < 3; k++) g.write(p, Actor::position[k], at[k]);
    g.write(p, Actor::floor, t);
    g.write(p, Actor::heading, h);
  }
  // Frames with the walk button held (UP-TILT's C-up) on the player's controller.
  void hold_walk(uint32_t p, int frames) {
    const uint32_t pad = g.read(p + game::player::Player::input, game::kernel::PlayerInput::controller);
    for (int f = 0; f < frames && faults().empty(); f++) {
      g.write(pad, game::kernel::ControllerRecord::raw, game::kernel::kButtonCUp);
      run_frames(1);
    }
    g.write(pad, game::kernel::ControllerRecord::raw, 0u);
  }

  // The HUD of player p drawn by its own routine over a plain background
  // into the colour image, through the software RDP.
  static constexpr uint16_t kHudBackground = 0x294B;
  void draw_hud(uint32_t p, uint32_t view) {
    game::screen::hud_slide_state.set(g, game::screen::kHudShown);
    game::render::combine_mode_cache.set(g, -1);
    game::render::render_mode_cache.set(g, -1);
    game::kernel::words::display_list_head.set(g, kScratchList);
    {
      using namespace gbi;
      game::kernel::dl_append(g, set_color_image(kFmtRgba, kSiz16, 320, kColourImage));
      game::kernel::dl_append(g, set_scissor(0, 0, 0, 320 * 4, 240 * 4));
      game::kernel::dl_append(g, set_cycle_type(kCycleFill));
      game::kernel::dl_append(g, set_fill_color(uint32_t{kHudBackground} << 16 | kHudBackground));
      game::kernel::dl_append(g, fill_rect(0, 0, 319 * 4, 239 * 4));
    }
    on_main([&](Guest& tg) { call_guest(tg, sym::player_hud_draw, p, view); });
    if (!faults().empty()) return;
    game::kernel::dl_append(g, gbi::end_dl());
    RT64::SoftwareDevice device;
    RT64::RspState rsp;
    device.process(rdram, kScratchList & 0x3FFFFFF, 0, rsp, RT64::OutputConfig{});
  }
  uint16_t hud_px(float x, float y) const {
    return g.u16(kColourImage + 2 * (static_cast<uint32_t>(y) * 320 + static_cast<uint32_t>(x)));
  }
  // Anything drawn right of the bonus gauge, above the hit points' digits.
  bool bonus_digits_drawn() const {
    const float top = 240.0f + lv::kGaugeY - lv::kBonusLift - 1;
    bool drawn = false;
    for (uint32_t x = 0; x < 24; x++)
      for (uint32_t y = 0; y + 1 < lv::kBonusLift; y++)
        drawn |= hud_px(lv::kHudMargin + lv::kGaugeWidth + 4 + x, top + y) != kHudBackground;
    return drawn;
  }
  static uint16_t rgba5551(uint32_t c) {
    return static_cast<uint16_t>((c >> 27) << 11 | ((c >> 19) & 31) << 6 | ((c >> 11) & 31) << 1 | 1);
  }

  uint32_t actor(uint32_t slot) const { return g.read(kW, World::actors) + Actor::size * slot; }
  uint32_t triangle(uint32_t i) const {
    const uint32_t block = g.read(kW, World::collision);
    return block + g.u32(block + 4 + 4 * game::collision::kEntryTriangles) + 8 + CollisionTriangle::size * i;
  }
  // The floor under (x, z) and its height there, through the collision queries.
  std::pair<uint32_t, float> floor_at(float x, float z) {
    uint32_t t = 0;
    float y = 0.0f;
    on_main([&](Guest& tg) {
      t = call_guest<uint32_t>(tg, sym::floor_below_excluding, 0u, x, 1000.0f, z);
      if (t != 0) y = call_guest<float>(tg, sym::surface_height, t, x, z);
    });
    return {t, y};
  }
};

}  // namespace leveltest
