#include "src/diag/controller_hooks.h"

#include <cstdlib>
#include <optional>

#include "src/diag/automation.h"
#include "src/diag/debug_watch.h"
#include "src/diag/level_end.h"
#include "src/diag/pad_record.h"
#include "src/diag/pad_script.h"
#include "src/settings/settings.h"
#include "src/shared/port_state.h"

namespace tf {

namespace {

class PortControllerHooks final : public ControllerHooks {
 public:
  void port0_input(uint8_t* rdram, uint32_t now_ms, uint32_t reads, uint16_t& buttons, float& x,
                   float& y) override {
    if (!m_pad_script)
      m_pad_script.emplace(
          parse_pad_script(load_pad_script_text(std::getenv("TF_PAD_SCRIPT_FILE"), std::getenv("TF_PAD_SCRIPT"))));
    m_pad_script->run(now_ms, reads, graphics_task_count.load(), buttons, x, y);
    if (!m_autoplay)
      m_autoplay.emplace(parse_autoplay(std::getenv("TF_AUTOPLAY"), std::getenv("TF_AUTOPLAY_DUMP") != nullptr),
                         level_end_request());
    m_autoplay->run(rdram, now_ms, buttons, y);
    if (!m_start_level) m_start_level.emplace(parse_start_target(get_settings().start));
    m_start_level->run(rdram, now_ms, buttons, y);
    if (!m_recorder) m_recorder.emplace(std::getenv("TF_PAD_RECORD"));
    m_recorder->record(graphics_task_count.load(), buttons, x, y);
    debug_watch().watch(rdram, now_ms);
  }
  void every_read(uint8_t* rdram) override { debug_watch().force_option_bits(rdram); }
  void port0_late(uint8_t* rdram, uint32_t now_ms) override { debug_watch().poke(rdram, now_ms); }

 private:
  std::optional<PadScript> m_pad_script;
  std::optional<Autoplay> m_autoplay;
  std::optional<StartLevel> m_start_level;
  std::optional<PadRecorder> m_recorder;
};

}  // namespace

ControllerHooks& no_controller_hooks() {
  static ControllerHooks& none = *new ControllerHooks;
  return none;
}

ControllerHooks& port_controller_hooks() {
  // Never destroyed: the game's threads may still read while the process ends.
  static ControllerHooks* hooks = new PortControllerHooks();
  return *hooks;
}

}  // namespace tf
