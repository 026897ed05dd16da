// Offers: the fixture of the talking characters' sound side: the effect
// fixture's SoundPlayer with spoken-line definitions, the real speaker
// pool, channel start and line choice, a bank table (type 101 + k speaks
// bank k), a text table and font kind 2's character map, the first View's
// scale, the data constants, actors with speakers, and recording fakes of
// the cut-scene window, the roster, the View notice, the allocator, the
// sound starts and the 2D drawing the boxes use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/sound/support/effect_fixture.h"
#include "tests/support/call_log.h"

namespace soundtest {

// The speakers' side of an EffectTest, as a member: set_up (after the
// fixture's SetUp) puts the speakers' own routines and the recording fakes of
// their neighbours in place.
class VoiceBench {
 public:
  VoiceBench(EffectTest& t, guest::Guest& g, tftest::Fakes& fakes) : m_t(t), m_g(g), m_fakes(fakes) {}
  static constexpr uint32_t kPool = 0x800E9100;
  static constexpr uint32_t kArena = 0x80580000;   // the allocator's blocks
  static constexpr uint32_t kActors = 0x80600000;  // actor i at kActors + 0x400 x i
  static constexpr uint32_t kTexts = 0x80640000;   // text slots and texts
  static constexpr uint32_t kList = 0x80680000;    // the display list
  static constexpr float kScaleX = 2.0f, kScaleY = 1.5f;
  static constexpr int32_t kScreenWidth = 320, kScreenHeight = 240;
  static constexpr float kMargin = 20.0f;  // x kScaleX: 40 pixels off the width
  static constexpr float kSingleLineOffset = 6.0f;
  static constexpr float kEvenY = 20.0f, kOddY = 60.0f;
  static constexpr float kClosedMouthLength = 33.0f;

  void set_up();

  // An actor of this type with a speaker from the pool (none when it is
  // exhausted).
  uint32_t actor(uint32_t i, uint16_t type, bool speaker = true);
  uint32_t speaker(uint32_t actor) const;
  // Line `line` of bank `bank` as a definition with this speech word.
  static DefinitionSpec line(int32_t bank, int32_t line, uint16_t speech = 0x1000 | (40 << 2));
  // These definitions (sorted by id here) replace the current ones.
  void define_lines(std::vector<DefinitionSpec> defs);
  // The variant index of sound id `id` in the current definitions (its first), -1 none.
  int32_t variant_of(int32_t id) const;
  // A text entry for the sound id; entries are appended.
  void text(int32_t id, const std::string& text);
  void clear_texts() { m_text_entries = 0; }
  // Speech on screen: game mode 13, inside a cut-scene window, option on.
  void show_text(bool on);
  uint32_t channel(uint32_t k) const;
  // An address as the log notes it.
  static std::string hex(uint32_t v);

  tftest::CallLog log;       // "play_voice <variant> <owner>", "play_voice_at <variant> <x> <owner>",
                             // "play <id> <owner>", "play_at <id> <owner>", "stream <id>", "notice", ...
  int32_t window = 0;        // what cutscene_in_window answers
  uint32_t roster_full = 0;  // what roster_all_active answers
  bool fail_alloc = false;

 private:
  EffectTest& m_t;
  guest::Guest& m_g;
  tftest::Fakes& m_fakes;
  std::vector<DefinitionSpec> m_defs;
  uint32_t m_next_text = kTexts + 0x1000;
  uint32_t m_text_entries = 0;
  uint32_t m_next_block = kArena;
};

}  // namespace soundtest
