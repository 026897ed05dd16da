/*
 * Sets up guest memory and fakes so that the speaker routines can run without a game around them.
 * set_up installs the real channel start and speech check, fakes their neighbours with lambdas
 * that note each call in `log`, writes the screen, data constants, bank table and font map, and
 * then runs the guest's own pool set-up. After that a test creates actors, defines spoken lines
 * and adds texts, each written straight into guest memory at fixed addresses. The fakes read
 * members such as `window` and `fail_alloc` when they are called, so a test can change an answer
 * after set_up.
 */
#include "tests/sound/support/voice_fixture.h"

#include <algorithm>
#include <cstdio>

#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/text_state.h"
#include "game/records/sound/voice.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/sym.h"
#include "game/sound/voice_calls.h"
#include "lib/guest/abi.h"
#include "tests/screen/support/draw2d_services.h"

namespace soundtest {

using game::actor::Actor;
using guest::Guest;
using screentest::typed_fake;
namespace vw = game::sound::voice_words;

namespace {

// The 64-bit parameter holds both int32_t and uint32_t without changing the value: -1 prints as
// -1, and an unsigned 0xFFFFFFFF as 4294967295.
std::string num(int64_t v) { return std::to_string(v); }

// The first bytes of a ROM data table are its constants.
void put(Guest& g, uint32_t a, float v) { g.write_f32(a, v); }

}  // namespace

// Pads to eight upper-case digits, so expected log lines must be written in the same form, as in
// 0x80530000. The ten characters and the terminator fit the buffer.
std::string VoiceBench::hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08X", v);
  return b;
}

void VoiceBench::set_up() {
  guest::Guest& g = m_g;
  tftest::Fakes& fakes = m_fakes;
  // The speakers' own routines in place of the m_t.effect fixture's fakes.
  fakes.fake(sym::voice_channel_start,
             [](Guest& f) { guest::abi::entry<&game::sound::voice_channel_start>(f.rdram(), f.ctx()); });
  fakes.fake(sym::sound_definition_is_speech,
             [](Guest& f) { guest::abi::entry<&game::sound::sound_definition_is_speech>(f.rdram(), f.ctx()); });

  fakes.fake(sym::cutscene_in_window, [this](Guest& f) { f.set_v0(static_cast<uint32_t>(window)); });
  fakes.fake(sym::roster_all_active, [this](Guest& f) { f.set_v0(roster_full); });
  typed_fake<uint32_t, uint32_t, uint32_t>(fakes, sym::view_message_add,
                                           [this](Guest&, uint32_t s, uint32_t v, uint32_t t) {
                                             log.note("notice " + hex(s) + " " + hex(v) + " " + hex(t));
                                             return 0u;
                                           });
  typed_fake<uint32_t, uint32_t, uint32_t, uint32_t>(
      fakes, sym::mem_alloc, [this](Guest& f, uint32_t, uint32_t size, uint32_t flags, uint32_t tag) {
        // Noted before the failure check, so a refused request shows in the log as well.
        log.note("alloc " + num(size) + " " + num(flags) + " " + hex(tag));
        if (fail_alloc) return 0u;
        // The handle sits at the start of the block and its data 0x40 bytes on. A size of 100
        // moves the next block by 0x40 + 112 = 176 bytes. mem_free gives nothing back, so each
        // successful allocation gets a new address that tests can tell apart in the log.
        const uint32_t h = m_next_block;
        f.write(h, game::kernel::MemHandle::data, h + 0x40);
        m_next_block += 0x40 + ((size + 15) & ~15u);
        return h;
      });
  typed_fake<uint32_t, uint32_t>(fakes, sym::mem_free,
                                 [this](Guest&, uint32_t, uint32_t h) { log.note("free " + hex(h)); });
  typed_fake<int32_t, float, float, float, uint32_t, uint32_t>(
      fakes, sym::sound_play_voice_at,
      [this](Guest&, int32_t v, float x, float, float, uint32_t followed, uint32_t owner) {
        // Of the position only x is noted, cut to a whole number. That is enough to tell actors
        // apart, as actor() spaces them by x.
        log.note("play_voice_at " + num(v) + " " + num(static_cast<int64_t>(x)) + " " + hex(followed) + " " +
                 hex(owner));
        return 1;
      });
  typed_fake<int32_t, uint32_t>(fakes, sym::sound_play_voice, [this](Guest&, int32_t v, uint32_t owner) {
    log.note("play_voice " + num(v) + " " + hex(owner));
    return 1;
  });
  typed_fake<int32_t, uint32_t>(fakes, sym::sound_play, [this](Guest&, int32_t id, uint32_t owner) {
    log.note("play " + num(id) + " " + hex(owner));
    return 1;
  });
  typed_fake<int32_t, float, float, float, uint32_t, uint32_t>(
      fakes, sym::sound_play_at, [this](Guest&, int32_t id, float, float, float, uint32_t followed, uint32_t owner) {
        log.note("play_at " + num(id) + " " + hex(followed) + " " + hex(owner));
        return 1;
      });
  typed_fake<uint32_t, int32_t, uint32_t>(fakes, sym::sound_start_stream,
                                          [this](Guest&, uint32_t, int32_t id, uint32_t) {
                                            log.note("stream " + num(id));
                                            // A stream start answers 0, unlike the other sound
                                            // starts here, which answer 1.
                                            return 0;
                                          });
  fakes.fake(sym::draw2d_begin, [this](Guest&) { log.note("draw2d_begin"); });

  // The first View and the screen.
  const uint32_t view = game::kernel::GameState::at(game::kernel::GameState::root_view);
  g.write(view, game::screen::View::screen_scale_x, kScaleX);
  g.write(view, game::screen::View::screen_scale_y, kScaleY);
  game::frontend::video::screen_width.set(g, kScreenWidth);
  game::frontend::video::screen_height.set(g, kScreenHeight);
  game::kernel::words::frame_step.set(g, 1.0f);
  game::kernel::words::display_list_head.set(g, kList);

  // Constants of the read-only data.
  namespace vd = game::sound::voice_data;
  put(g, vd::closed_mouth_length.addr, kClosedMouthLength);
  put(g, vd::text_margin.addr, kMargin);
  put(g, vd::single_line_offset.addr, kSingleLineOffset);
  put(g, vd::clock_rounding.addr, 0.5f);
  put(g, vd::box_even_y.addr, kEvenY);
  put(g, vd::box_odd_y.addr, kOddY);

  // Type 101 + k speaks bank k.
  for (uint32_t k = 0; k < vw::kVoiceTypes; k++) g.write_u16(vw::kBankTable + 2 * k, static_cast<uint16_t>(k));
  // Font kind 2: glyph c - 32 and width 8 for printable characters, space 4,
  // '#' without a glyph, '|' 0 wide.
  const uint32_t map = game::screen::kFontKinds[2].map;
  for (uint32_t c = 32; c < 127; c++) {
    const uint32_t e = map + game::screen::CharMap::entry_size * c;
    g.write(e, game::screen::CharMap::glyph, static_cast<uint8_t>(c == '#' ? 255 : c - 32));
    g.write(e, game::screen::CharMap::width, static_cast<int8_t>(c == ' ' ? 4 : c == '|' ? 0 : 8));
  }

  // These run last, on the fakes and constants written above. Clearing the log afterwards drops
  // whatever they noted, so a test compares only its own calls.
  game::guest::call_guest(g, sym::voice_speakers_init, kPool);
  game::guest::call_guest(g, sym::voice_speakers_alloc, kPool, 8);
  log.clear();
}

// Actors lie 0x400 bytes apart and stand at x = 10 x (i + 1), so actor 0 is at 10 and actor 2 at
// 30. Without a speaker the field is written as 0, which keeps a value from earlier use of the
// same index from being followed.
uint32_t VoiceBench::actor(uint32_t i, uint16_t type, bool with_speaker) {
  const uint32_t a = kActors + 0x400 * i;
  m_g.write(a, Actor::kind, uint8_t{1});
  m_g.write(a, Actor::type_id, type);
  m_g.write(a, Actor::saved_character, int16_t{-1});
  m_g.write(a, Actor::position[0], 10.0f * static_cast<float>(i + 1));
  if (with_speaker)
    game::guest::call_guest(m_g, sym::voice_speaker_attach, a);
  else
    m_g.write(a, Actor::speaker, 0u);
  return a;
}

uint32_t VoiceBench::speaker(uint32_t a) const { return m_g.read(a, Actor::speaker); }

DefinitionSpec VoiceBench::line(int32_t bank, int32_t l, uint16_t speech) {
  DefinitionSpec d{game::sound::line_sound_id(bank, l)};
  d.speech = speech;
  return d;
}

void VoiceBench::define_lines(std::vector<DefinitionSpec> defs) {
  // The sort is stable, so definitions that share an id keep the order the test gave them. The
  // same sorted list goes to m_defs and to the fixture, which is what makes an index from
  // variant_of valid as a variant in guest memory.
  std::stable_sort(defs.begin(), defs.end(),
                   [](const DefinitionSpec& a, const DefinitionSpec& b) { return a.id < b.id; });
  m_defs = defs;
  m_t.define(defs);
}

int32_t VoiceBench::variant_of(int32_t id) const {
  for (size_t i = 0; i < m_defs.size(); i++)
    if (m_defs[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

void VoiceBench::text(int32_t id, const std::string& t) {
  // Slots grow from kTexts and the strings from kTexts + 0x1000, which leaves room for 1024 slots
  // before they would meet the strings. The entry count is raised on the next line, so slot and
  // table entry use the same index.
  const uint32_t slot = kTexts + 4 * m_text_entries;
  const uint32_t e = vw::kTextTable + game::sound::VoiceTextEntry::size * m_text_entries++;
  m_g.write(e, game::sound::VoiceTextEntry::sound_id, id);
  m_g.write(e, game::sound::VoiceTextEntry::text_slot, slot);
  m_g.write_u32(slot, m_next_text);
  for (size_t i = 0; i < t.size(); i++)
    m_g.write_u8(m_next_text + static_cast<uint32_t>(i), static_cast<uint8_t>(t[i]));
  m_g.write_u8(m_next_text + static_cast<uint32_t>(t.size()), 0);
  // Moves past the terminator and keeps strings on 8-byte boundaries: 5 characters advance by 16
  // and 8 characters by 24. clear_texts resets the entry count but not this address, so later
  // strings don't overwrite earlier ones.
  m_next_text += static_cast<uint32_t>(t.size() + 16) & ~7u;
}

void VoiceBench::show_text(bool on) {
  // The mode, the window and the option change together, so switching off leaves none of the three
  // conditions set.
  game::kernel::state::in(0, game::kernel::GameState::mode).set(m_g, on ? 13 : 2);
  window = on ? 1 : 0;
  guest::global(game::behaviour::GameOptions::base, game::behaviour::GameOptions::line_text)
      .set(m_g, uint8_t{on ? uint8_t{1} : uint8_t{0}});
}

uint32_t VoiceBench::channel(uint32_t k) const { return game::sound::VoiceChannel::at(k); }

}  // namespace soundtest
