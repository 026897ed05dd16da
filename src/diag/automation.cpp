/*
 * Reads the game's mode, menu and level words out of guest memory and answers with button presses,
 * downward stick pushes or a request for a level end. StartLevel::run is a state machine timed
 * from the moment its state was entered, so its state changes go through enter(), which restarts
 * that clock. Autoplay::run has no such steps: in menus it derives its presses from the elapsed
 * time modulo a fixed period, and in play it presses nothing and waits to request the level end.
 */
#include "src/diag/automation.h"

#include <cstdio>

#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/screen/view.h"
#include "lib/guest/mem.h"
#include "src/diag/debug_watch.h"
#include "src/settings/bindings.h"
#include "src/shared/log.h"

namespace tf {

namespace state = game::kernel::state;

namespace {

const uint16_t kButtonA = kConsoleActions[kActionA].mask;
const uint16_t kButtonStart = kConsoleActions[kActionStart].mask;

// The start level's steps: how long a press lasts and when the next step
// begins, in ms after the step began.
constexpr uint32_t kPlayWaitMs = 3000;
// Shorter than the steps that use it, so the button is up again before the next press: repeated
// NEXT LEVEL steps give 100 ms down and about 800 ms up.
constexpr uint32_t kPressMs = 100;
constexpr uint32_t kStartPressMs = 300, kPauseOpenWaitMs = 2000;
constexpr uint32_t kMenuStepMs = 2000;
constexpr uint32_t kNextLevelStepMs = 900;
constexpr uint32_t kConfirmStepMs = 1500;
constexpr uint32_t kLastStepMs = 300;

// The two menus that autoplay steps through item by item, by their
// descriptors in the game's second-section data.
constexpr uint32_t kSteppedMenus[] = {0x00416A78, 0x00415EB8};
// The menu record must fit below 8 MiB: the highest pointer leaves 0x100 bytes above it.
constexpr uint32_t kMenuPointerEnd = guest::kKseg0 + guest::kRdramSize - 1 - 0x100;
constexpr int16_t kMenuItemChosen = 2;

// A guest word through a pointer the game stores (guest_pointer_offset).
uint32_t word_at_pointer(const uint8_t* rdram, uint32_t pointer_offset, uint32_t byte) {
  return gmem::u32(rdram, guest::kseg0(pointer_offset + byte));
}

}  // namespace

StartTarget parse_start_target(const std::string& start) {
  // "off" has three characters too; the dash test is what turns it away.
  if (start.size() != 3 || start[1] != '-') return {};
  return {static_cast<uint32_t>(start[0] - '0'), static_cast<uint32_t>(start[2] - '0')};
}

// Play must hold without a break for 3 s. In play at 10000, a menu at 12000 and play again at
// 12500 means the wait ends at 15500, not 13000.
void StartLevel::wait_for_play(uint8_t* rdram, uint32_t now) {
  bool in_play = state::mode_request.get(rdram) == game::kernel::kModePlay && state::open_menus.get(rdram) == 0 &&
                 game::screen::cutscene_latch.get(rdram) == 0;
  if (!in_play) {
    m_play_waiting = false;
    return;
  }
  if (!m_play_waiting) {
    m_play_waiting = true;
    m_play_wait_start = now;
  }
  if (now - m_play_wait_start < kPlayWaitMs) return;
  uint32_t episode = state::episode.get(rdram), stage = state::stage.get(rdram);
  if (episode == m_target.episode && stage == m_target.stage) {
    log_line(LogTag::tf, "start: already in %u-%u", episode, stage);
    enter(kFinished, now);
    return;
  }
  log_line(LogTag::tf, "start: going from %u-%u to %u-%u by level select", episode, stage, m_target.episode,
           m_target.stage);
  enter(1, now);
}

// Runs at the end of a state 4 step, so the level words are read 900 ms after the press began.
// Entering state 4 again restarts its clock, which is what repeats the press.
void StartLevel::next_level_pressed(uint8_t* rdram, uint32_t now) {
  m_presses++;
  uint32_t episode = state::episode.get(rdram), stage = state::stage.get(rdram);
  if (episode == m_target.episode && stage == m_target.stage) {
    log_line(LogTag::tf, "start: %u-%u after %d NEXT LEVEL presses", episode, stage, m_presses);
    enter(6, now);
  } else if (m_presses < kNextLevelPresses) {
    enter(4, now);
  } else {
    log_line(LogTag::tf, "start: %u-%u not found in %d presses, giving up", m_target.episode, m_target.stage,
             kNextLevelPresses);
    enter(kFinished, now);
  }
}

void StartLevel::run(uint8_t* rdram, uint32_t now, uint16_t& buttons, float& y) {
  if (m_target.episode == 0 || !rdram || m_state == kFinished) return;
  // Unsigned subtraction keeps the difference right when the millisecond counter wraps.
  const uint32_t dt = now - m_changed_at;
  switch (m_state) {
    case 0: wait_for_play(rdram, now); break;
    case 1:  // open the pause menu
      if (dt < kStartPressMs) buttons |= kButtonStart;
      if (dt < kPauseOpenWaitMs) break;
      if (state::open_menus.get(rdram) != 0) {
        enter(2, now);
      } else if (++m_attempts < kPauseAttempts) {
        // Without this reset the old wait start, already more than 3 s back, would let state 0
        // pass at once instead of waiting for a fresh stretch of play.
        m_play_waiting = false;
        enter(0, now);
      } else {
        log_line(LogTag::tf, "start: the pause menu did not open, giving up");
        enter(kFinished, now);
      }
      break;
    case 2:  // down to the level select
      if (dt < kPressMs) y = -1.0f;
      if (dt >= kMenuStepMs) enter(3, now);
      break;
    case 3:  // into it
      if (dt < kPressMs) buttons |= kButtonA;
      if (dt >= kMenuStepMs) enter(4, now);
      break;
    case 4:  // NEXT LEVEL
      if (dt < kPressMs) buttons |= kButtonA;
      if (dt >= kNextLevelStepMs) next_level_pressed(rdram, now);
      break;
    // Two states with one body: 6 and 7 each push down once, so the cursor gets two separate moves
    // before state 8 presses A.
    case 6:
    case 7:  // down to the confirming item
      if (dt < kPressMs) y = -1.0f;
      if (dt >= kConfirmStepMs) enter(m_state + 1, now);
      break;
    case 8:
      if (dt < kPressMs) buttons |= kButtonA;
      if (dt >= kLastStepMs) enter(kFinished, now);
      break;
    default: break;
  }
}

AutoplayConfig parse_autoplay(const char* text, bool dump_menus) {
  AutoplayConfig c;
  c.dump_menus = dump_menus;
  // "5000,60000,3" waits 5 s, then asks for three level ends, each after 60 s of play. "5000"
  // alone leaves level_ends at 0, so autoplay stays off.
  if (text) sscanf(text, "%u,%u,%d", &c.start_delay_ms, &c.level_end_delay_ms, &c.level_ends);
  return c;
}

void Autoplay::dump_menu(const uint8_t* rdram, uint32_t menu) {
  uint32_t menu_offset = guest_pointer_offset(menu);
  if (menu_offset == 0) return;
  for (uint32_t l = 0; l < 12; l++) {
    uint32_t w = word_at_pointer(rdram, menu_offset, 4 * l);
    std::string text = read_guest_text(rdram, w);
    // A word that is no text itself but still a usable pointer is tried as a table of 40 text
    // pointers.
    if (uint32_t w_offset = guest_pointer_offset(w); text.empty() && w_offset != 0) {
      // A table of texts: each one that reads as a text, with its index.
      for (uint32_t i = 0; i < 40; i++) {
        std::string item = read_guest_text(rdram, word_at_pointer(rdram, w_offset, 4 * i));
        if (!item.empty()) text += "[" + std::to_string(i) + ":" + item + "]";
      }
    }
    log_line(LogTag::tf, "  +%02X %08X %s", 4 * l, w, text.c_str());
  }
}

void Autoplay::print_status(const uint8_t* rdram, uint32_t elapsed, uint32_t mode, uint32_t menu, uint32_t count) {
  // Called on every read past the start delay, so only a change is logged. The last values are
  // stored even beyond the line limit.
  if (mode == m_last_mode && menu == m_last_menu && count == m_last_count) return;
  if (m_lines < kLineLimit) {
    m_lines++;
    log_line(LogTag::tf, "autoplay %u ms: mode %u menu %08X open %u", elapsed, mode, menu, count);
    if (m_config.dump_menus) dump_menu(rdram, menu);
  }
  m_last_mode = mode;
  m_last_menu = menu;
  m_last_count = count;
}

void Autoplay::run(uint8_t* rdram, uint32_t now, uint16_t& buttons, float& y) {
  if (m_config.level_ends <= 0 || !rdram) return;
  // The clock starts at the first read with guest memory mapped, so the start delay does not count
  // from program start.
  if (!m_started) {
    m_started = true;
    m_start = now;
  }
  const uint32_t elapsed = now - m_start;
  if (elapsed < m_config.start_delay_ms) return;
  const uint32_t mode = static_cast<uint32_t>(state::mode_request.get(rdram));
  const uint32_t menu = state::first_menu.get(rdram);
  const uint32_t count = state::open_menus.get(rdram);
  print_status(rdram, elapsed, mode, menu, count);

  if (mode == static_cast<uint32_t>(game::kernel::kModePlay) && count == 0) {
    // First read of a new stretch of play: the level end delay counts from here, and clearing
    // m_requested allows one request per stretch.
    if (!m_in_play) {
      m_in_play = true;
      m_play_start = elapsed;
      m_requested = false;
    }
    if (!m_requested && elapsed - m_play_start >= m_config.level_end_delay_ms && m_ends_done < m_config.level_ends) {
      m_requested = true;
      m_ends_done++;
      log_line(LogTag::tf, "autoplay %u ms: level end %d of %d", elapsed, m_ends_done, m_config.level_ends);
      m_level_end_request.store(true);
    }
    return;  // nothing is pressed during play
  }
  m_in_play = false;
  // After the last level end the menus are still pressed through for 20 s, then the presses stop.
  // The deadline is set once, and in the player notice mode it is neither set nor checked, so that
  // notice still gets its presses.
  if (mode != static_cast<uint32_t>(game::kernel::kModePlayerNotice) && m_ends_done >= m_config.level_ends) {
    if (!m_finish_set) {
      m_finish_set = true;
      m_finish_deadline = elapsed + kFinishAfterMs;
    }
    if (elapsed > m_finish_deadline) return;  // finished
  }

  bool stepped_menu = false;
  // The range check comes before the read because the word may hold no menu pointer; such a value
  // counts as a menu that is not stepped.
  if (menu >= guest::kKseg0 && menu <= kMenuPointerEnd) {
    uint32_t descriptor = gmem::read(rdram, menu, game::frontend::MenuInstance::descriptor);
    for (uint32_t d : kSteppedMenus) stepped_menu |= descriptor == d;
  }
  if (stepped_menu) {
    // Down through the items until one is chosen, then confirm it, once a second.
    uint32_t phase = elapsed % 1000;
    if (gmem::read(rdram, menu, game::frontend::MenuInstance::selected) == kMenuItemChosen) {
      if (phase >= 500 && phase <= 649) buttons |= kButtonA;
    } else if (phase <= 99) {
      y += -1.0f;
    }
  } else {
    // Start and A alternate in a 3 s cycle: at 7600 ms the phase is 1600, so A is down.
    uint32_t phase = elapsed % 3000;
    if (phase <= 149) buttons |= kButtonStart;
    if (phase >= 1500 && phase <= 1649) buttons |= kButtonA;
  }
}

}  // namespace tf
