/*
 * Replaces the guest functions that the sound code calls with fakes that write each call as a line
 * of text and answer from fields the test sets. Sound-effect and wave calls share one log, so a
 * test can check their order across both, while speaker starts go to a second log. Answers are
 * read at call time, so a test may change them between updates. The lock and the speech test are
 * the exceptions, as they work on real guest data.
 */
#include "tests/sound/support/effect_fakes.h"

#include <cstdio>

#include "game/audiolib/sym.h"
#include "game/guest/call.h"
#include "game/records/sound/sound_data.h"
#include "game/records/sound/sound_player.h"
#include "game/screen/sym.h"
#include "game/sound/sound_frame.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace soundtest {

using guest::Guest;
using game::sound::SoundPlayer;

namespace {

std::string num(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}
// An unsigned argument would match both overloads equally well, so the callers cast register
// values to int32_t first.
std::string num(int32_t v) { return std::to_string(v); }

}  // namespace

void EffectFakes::install() {
  tftest::Fakes& f = m_fakes;
  // The real lock, counted.
  f.fake(sym::sound_player_lock, [this](Guest& g) {
    // The real function is called directly, so the lock's depth in guest memory stays true and
    // tests can check that it returns to 0.
    locks++;
    game::sound::sound_player_lock(g, g.a0());
  });

  f.fake(sym::sfx_player_select,
         [this](Guest& g) { sfx.note("select " + num(static_cast<int32_t>(static_cast<int16_t>(g.a1())))); });
  // The answer depends on the sound selected last, which is found by searching the log backwards.
  // Clearing the log therefore also forgets the selection: until the next select, the lookup uses
  // -1.
  f.fake(sym::sfx_player_get_state, [this](Guest& g) {
    sfx.note("state");
    const std::vector<std::string> lines = sfx.lines();
    int32_t selected = -1;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->rfind("select ", 0) == 0) {
        selected = std::stoi(it->substr(7));
        break;
      }
    // A lookup with find leaves the map as the test filled it; a sound not listed answers 0.
    auto it = states.find(selected);
    g.set_v0(static_cast<uint32_t>(it == states.end() ? 0 : it->second));
  });
  f.fake(sym::sfx_player_play, [this](Guest&) { sfx.note("play"); });
  f.fake(sym::sfx_player_stop, [this](Guest&) { sfx.note("stop"); });
  // The pitch follows an integer argument, so it arrives as raw float bits in an integer register
  // and must not be converted as a number.
  f.fake(sym::sfx_player_set_pitch, [this](Guest& g) { sfx.note("pitch " + num(std::bit_cast<float>(g.a1()))); });
  f.fake(sym::sfx_player_set_fx_mix, [this](Guest& g) { sfx.note("fx " + num(static_cast<int32_t>(g.a1()))); });
  f.fake(sym::sfx_player_set_pan, [this](Guest& g) { sfx.note("pan " + num(static_cast<int32_t>(g.a1()))); });
  f.fake(sym::sfx_player_set_volume, [this](Guest& g) { sfx.note("volume " + num(static_cast<int32_t>(g.a1()))); });
  f.fake(sym::sfx_player_set_priority, [this](Guest& g) {
    sfx.note("priority " + num(static_cast<int32_t>(g.a1())) + " " + num(static_cast<int32_t>(g.a2())));
  });
  f.fake(sym::sfx_player_allocate, [this](Guest& g) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "alloc 0x%08X", g.a1());
    sfx.note(buf);
    // A failed allocation uses up no id: with next_sound at 2, a failure answers -1 and the next
    // success still answers 2.
    g.set_v0(alloc_fails ? 0xFFFFFFFFu : static_cast<uint32_t>(next_sound++));
  });
  f.fake(sym::sfx_player_free, [this](Guest& g) { sfx.note("free " + num(static_cast<int32_t>(g.a1()))); });
  f.fake(sym::packed_wave_open, [this](Guest& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "wave_open 0x%08X %d", g.a0(), static_cast<int32_t>(g.a1()));
    sfx.note(buf);
    // The rate goes back through the caller's pointer and the duration as the return value.
    g.write_s32(g.a2(), wave_rate);
    g.set_v0(static_cast<uint32_t>(wave_duration));
  });
  f.fake(sym::packed_wave_stop, [this](Guest&) { sfx.note("wave_stop"); });

  f.fake(sym::view_nearest, [this](Guest& g) {
    for (uint32_t i = 0; i < 3; i++) nearest_at.push_back(g.f32(g.a1() + 4 * i));
    g.set_v0(nearest_view);
  });
  f.fake(sym::player_of_view, [this](Guest& g) { g.set_v0(view_player); });
  f.fake(sym::world_area_record, [this](Guest& g) { g.set_v0(area); });

  f.fake(sym::voice_channel_start, [this](Guest& g) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "channel_start 0x%08X %d %d %d", g.a0(), static_cast<int32_t>(g.a1()),
                  static_cast<int32_t>(g.a2()), static_cast<int32_t>(g.a3()));
    calls.note(buf);
    // The function returns a float, so the answer belongs in floating-point register 0, not in v0.
    g.set_fpr_f32(0, 0.0f);
  });
  // As the speakers' own test: the definition's speech word reaches 0x1000.
  f.fake(sym::sound_definition_is_speech, [](Guest& g) {
    const int32_t variant = static_cast<int32_t>(g.a0());
    // No definition has index -1, so the answer is given before the header lookup.
    if (variant == -1) {
      g.set_v0(0);
      return;
    }
    const uint32_t header =
        game::guest::call_guest<uint32_t>(g, sym::sound_definition_header, SoundPlayer::base, variant);
    g.set_v0(g.read(header, game::sound::SoundDefinitionHeader::speech) >= 0x1000 ? 1 : 0);
  });
}

}  // namespace soundtest
