// The automations that drive the game without a player, by adding presses
// and stick pushes to the first controller's state: the start level (the
// hidden start setting walks the game to a level through its pause menu's
// level select, once) and autoplay (TF_AUTOPLAY presses through the menus and
// asks for a level end after a set time of play). Run by the controller read
// of port 0 on the game's scheduler thread (under pad_mutex); they do nothing
// while guest memory is not mapped.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace tf {

struct StartTarget {
  uint32_t episode = 0;  // 0: the automation is off
  uint32_t stage = 0;
};
// "<e>-<s>" gives e and s; anything else (such as "off") 0 and 0.
StartTarget parse_start_target(const std::string& start);

class StartLevel {
 public:
  static constexpr int kFinished = 9;  // done or given up
  static constexpr int kPauseAttempts = 3;
  static constexpr int kNextLevelPresses = 40;

  explicit StartLevel(StartTarget target) : m_target(target) {}

  // now in ms; may press buttons and set the stick's y.
  void run(uint8_t* rdram, uint32_t now, uint16_t& buttons, float& y);
  int state() const { return m_state; }

 private:
  void enter(int state, uint32_t now) {
    m_state = state;
    m_changed_at = now;
  }
  void wait_for_play(uint8_t* rdram, uint32_t now);
  void next_level_pressed(uint8_t* rdram, uint32_t now);

  StartTarget m_target;
  int m_state = 0;
  uint32_t m_changed_at = 0;
  bool m_play_waiting = false;
  uint32_t m_play_wait_start = 0;
  int m_attempts = 0;
  int m_presses = 0;
};

struct AutoplayConfig {
  uint32_t start_delay_ms = 0;
  uint32_t level_end_delay_ms = 0;
  int32_t level_ends = 0;   // autoplay is on above 0
  bool dump_menus = false;  // TF_AUTOPLAY_DUMP
};
// "%u,%u,%d"; fields that do not parse stay 0.
AutoplayConfig parse_autoplay(const char* text, bool dump_menus);

class Autoplay {
 public:
  static constexpr uint32_t kLineLimit = 2000;
  static constexpr uint32_t kFinishAfterMs = 20000;

  // Level ends are asked for by setting level_end_request, which the task
  // start takes.
  Autoplay(AutoplayConfig config, std::atomic<bool>& level_end_request)
      : m_config(config), m_level_end_request(level_end_request) {}

  // now in ms; may press buttons and push the stick's y.
  void run(uint8_t* rdram, uint32_t now, uint16_t& buttons, float& y);
  int32_t level_ends_done() const { return m_ends_done; }

 private:
  void print_status(const uint8_t* rdram, uint32_t elapsed, uint32_t mode, uint32_t menu, uint32_t count);
  void dump_menu(const uint8_t* rdram, uint32_t menu);

  AutoplayConfig m_config;
  std::atomic<bool>& m_level_end_request;
  bool m_started = false;
  uint32_t m_start = 0;
  uint32_t m_last_mode = 0xFFFFFFFF, m_last_menu = 0xFFFFFFFF, m_last_count = 0xFFFFFFFF;
  uint32_t m_lines = 0;
  bool m_in_play = false;
  uint32_t m_play_start = 0;
  bool m_requested = false;  // a level end was asked for in this stretch of play
  int32_t m_ends_done = 0;
  bool m_finish_set = false;
  uint32_t m_finish_deadline = 0;
};

}  // namespace tf
