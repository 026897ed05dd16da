/*
 * Runs the input tools in a fixed order over the same buttons and stick values, so each one sees
 * what those before it added. The tools are built on first use and then kept, so later changes to
 * the environment or settings do not reach them.
 */
#include "src/diag/controller_hooks.h"

#include <cstdlib>

#include "src/diag/diag_state.h"
#include "src/settings/settings_state.h"
#include "src/shared/port.h"

namespace tf {

// The object is allocated and never deleted, so the reference stays valid even while statics are
// destroyed at exit.
ControllerHooks& no_controller_hooks() {
  // Stateless: one for every reader without tools.
  static ControllerHooks& none = *new ControllerHooks;
  return none;
}

void PortControllerHooks::port0_input(uint8_t* rdram, uint32_t now_ms, uint32_t reads, uint16_t& buttons, float& x,
                                      float& y) {
  if (!m_pad_script)
    m_pad_script.emplace(
        parse_pad_script(load_pad_script_text(std::getenv("TF_PAD_SCRIPT_FILE"), std::getenv("TF_PAD_SCRIPT"))));
  m_pad_script->run(now_ms, reads, m_port.graphics_task_count.load(), buttons, x, y);
  if (!m_autoplay)
    m_autoplay.emplace(parse_autoplay(std::getenv("TF_AUTOPLAY"), std::getenv("TF_AUTOPLAY_DUMP") != nullptr),
                       m_port.diag->level_end_request);
  m_autoplay->run(rdram, now_ms, buttons, y);
  if (!m_start_level) m_start_level.emplace(parse_start_target(m_port.settings->record.start));
  m_start_level->run(rdram, now_ms, buttons, y);
  if (!m_recorder) m_recorder.emplace(std::getenv("TF_PAD_RECORD"));
  // Recorded after the script, autoplay and start level, so the recording holds their presses as
  // well as the player's.
  m_recorder->record(m_port.graphics_task_count.load(), buttons, x, y);
  watch().watch(rdram, now_ms);
}

void PortControllerHooks::every_read(uint8_t* rdram) { watch().force_option_bits(rdram); }

void PortControllerHooks::port0_late(uint8_t* rdram, uint32_t now_ms) { watch().poke(rdram, now_ms); }

DebugWatch& PortControllerHooks::watch() {
  // Whichever hook runs first builds the watch, so all three share one instance.
  if (!m_watch) {
    bool start_level_on = m_port.settings->record.start != "off";
    DebugWatch::Config c;
    c.watch = load_watch_list();
    c.cheat_bits = cheat_bits_from_env(start_level_on);
    c.cheat_on_bits = cheat_on_bits_from_env(start_level_on);
    c.pokes = load_poke_list();
    m_watch.emplace(std::move(c));
  }
  return *m_watch;
}

}  // namespace tf
