// Voice speakers and channels (0x00239910 voice_channel_start, 0x0023AB60
// voice_speakers_alloc, 0x0023ACE0 voice_speakers_update and 0x0023D214 ..
// 0x0023DA84): the speaker pool, the talking state a spoken line starts, the
// layout of its text into one of the four channels, the per-frame step and
// the draw of every active speaker's box.
#include <cstdio>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/video_mode.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/list.h"
#include "game/records/kernel/resource.h"
#include "game/records/screen/text_state.h"
#include "game/records/screen/view.h"
#include "game/records/sound/voice.h"
#include "game/screen/sym.h"
#include "game/sound/effects.h"
#include "game/sound/sym.h"
#include "game/sound/voice_calls.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using kernel::ListHeader;
using S = VoiceSpeaker;
using Ch = VoiceChannel;
using Pool = VoiceSpeakerPool;
namespace vw = voice_words;
namespace vd = voice_data;

static_assert(kernel::ext::kSpeakerPool == VoiceSpeakerPool::base,
              "the frame build and the Screen render pass this pool");

namespace {

constexpr uint32_t kAllocFlags = 3;
constexpr int32_t kTextMode = 13;                                // cut-scene game mode
constexpr uint32_t kTalkingTypeFirst = 100, kTalkingTypes = 49;  // owner types started inside a cut-scene window

uint32_t free_list(uint32_t pool) { return pool + Pool::free_list; }
uint32_t active_list(uint32_t pool) { return pool + Pool::active_list; }
void init_lists(Guest& g, uint32_t pool) {
  call_guest(g, sym::list_init, free_list(pool), S::prev.off, S::next.off);
  call_guest(g, sym::list_init, active_list(pool), S::prev.off, S::next.off);
}

// Every speaker of the active list in list order.
template <class F>
void for_active(Guest& g, uint32_t pool, F f) {
  const uint32_t list = active_list(pool);
  for (uint32_t s = g.read(list, ListHeader::head); s != 0; s = kernel::list_next(g, list, s)) f(s);
}

void clear_channels_and_counter(Guest& g, uint32_t pool) {
  for (uint32_t k = 0; k < Ch::kCount; k++) {
    g.write(Ch::at(k), Ch::in_use, 0);
    g.write(Ch::at(k), Ch::group, 0);
  }
  for_active(g, pool, [&](uint32_t s) { g.write(s, S::channel, 0u); });
  vw::box_counter.set(g, 0);
}

float frame_step(const Guest& g) { return kernel::words::frame_step.get(g); }

int32_t char_width(Guest& g, uint8_t c) {
  return call_guest<int32_t>(g, sym::text_char_width, static_cast<int32_t>(c));
}

// Lays the text out into the channel's lines; the number of lines.
int32_t layout(Guest& g, uint32_t channel, uint32_t text, float sx) {
  uint32_t total = 0;
  while (g.u8(text + total) != 0) total++;
  const int32_t margin = guest::f32_to_s32(sx * vd::text_margin.get(g));
  const int32_t available = frontend::video::screen_width.get(g) - margin;
  uint32_t p = text, copied = 0;
  int32_t lines = 0;
  float fraction = 0.0f;
  while (g.u8(p) != 0) {
    // deviation: the console writes lines past the twentieth over the next
    // channel; the rest of such a text is not shown.
    if (lines == static_cast<int32_t>(Ch::kMaxLines)) break;
    const uint32_t line = Ch::line(channel, static_cast<uint32_t>(lines));
    g.write(line, VoiceTextLine::start, fraction);
    const uint32_t start = p;
    uint32_t cut = p;
    int32_t width = 0;
    while (g.u8(p) != 0 && width < available) {
      const uint8_t c = g.u8(p);
      if (c == ' ') cut = p + 1;
      p++;
      width = guest::f32_to_s32(static_cast<float>(width) + static_cast<float>(char_width(g, c)) * sx);
    }
    if (g.u8(p) == 0) cut = p;
    // deviation: with no space before the width was reached (or no width at
    // all) the console never moves on; the line breaks at the last character
    // that fits, at least one.
    if (cut == start) {
      cut = width > available ? p - 1 : p;
      if (cut <= start) cut = start + 1;
    }
    // deviation: a line holds at most 99 characters; the console overruns it.
    if (cut - start > VoiceTextLine::kMaxChars) cut = start + VoiceTextLine::kMaxChars;
    int32_t w = 0;
    uint32_t n = 0;
    for (uint32_t q = start; q < cut; q++, n++) {
      const uint8_t c = g.u8(q);
      g.write_u8(line + VoiceTextLine::text + n, c);
      w += guest::f32_to_s32(static_cast<float>(char_width(g, c)) * sx);
    }
    g.write_u8(line + VoiceTextLine::text + n, 0);
    copied += n;
    fraction = static_cast<float>(copied) / static_cast<float>(total);
    g.write(line, VoiceTextLine::width, w);
    g.write(line, VoiceTextLine::end, fraction);
    lines++;
    p = cut;
  }
  return lines;
}

uint32_t text_entry(Guest& g, int32_t id) {
  for (uint32_t i = 0; i < vw::kTextEntries; i++) {
    const uint32_t e = vw::kTextTable + VoiceTextEntry::size * i;
    if (g.read(e, VoiceTextEntry::sound_id) == id) return e;
  }
  return 0;
}

}  // namespace

void speaker_fresh(Guest& g, uint32_t s) {
  g.write(s, S::state, uint16_t{kSpeakerIdle});
  g.write(s, S::timer, 0.0f);
  g.write(s, S::mouth_timer, 0.0f);
  g.write(s, S::cooldown, 0.0f);
  g.write(s, S::line_handle, uint16_t{0});
  g.write(s, S::line_priority, uint16_t{0});
  g.write(s, S::channel, 0u);
  g.write(s, S::closed_mouth, 0);
  g.write(s, S::last_variant, -1);
  g.write(s, S::mouth, uint16_t{1});
  g.write(s, S::eyes, uint16_t{0});
}

/// 0x00239910 voice_channel_start: a0 speaker, a1 variant, a2 group flag, a3
/// text-owner flag. Puts the speaker into the talking state for the line's
/// length and lays its text out into a free channel while line text is
/// shown. The length, 0.0 when not started.
float voice_channel_start(Guest& g, uint32_t s, int32_t variant, int32_t group, int32_t text_owner) {
  if (in_cutscene_window(g)) {
    const uint16_t type = g.read(g.read(s, S::owner), actor::Actor::type_id);
    if (static_cast<uint16_t>(type - kTalkingTypeFirst) >= kTalkingTypes) return 0.0f;
  }
  g.write(s, S::variant, variant);
  // deviation: for variant -1 (a group line of an id without definitions,
  // such as a stream) the console reads before the definition table; the
  // line counts as one of length 0.
  const uint32_t w = variant == -1
                         ? 0
                         : g.read(sound_definition_header(g, SoundPlayer::base, static_cast<int16_t>(variant)),
                                  SoundDefinitionHeader::speech);
  g.write(s, S::length, static_cast<float>((w >> kSpeechLengthShift) & kSpeechLengthMask));
  g.write(s, S::expression, static_cast<uint16_t>(w >> kSpeechExpressionShift));
  if (g.read(s, S::length) == 0.0f) {
    g.write(s, S::state, uint16_t{kSpeakerIdle});
    return 0.0f;
  }
  g.write(s, S::state, uint16_t{kSpeakerTalking});
  g.write(s, S::timer, g.read(s, S::length));
  if (g.read(s, S::expression) == kExpressionClosedMouth) {
    g.write(s, S::closed_mouth, 1);
    g.write(s, S::expression, kExpressionTalking);
    g.write(s, S::length, vd::closed_mouth_length.get(g));
  } else {
    g.write(s, S::closed_mouth, 0);
  }
  if (const uint32_t old = g.read(s, S::channel); old != 0) voice_channel_release(g, old);
  g.write(s, S::channel, 0u);

  if (voice_text_shown(g) != 1 || g.read(s, S::expression) == 0 || (group != 0 && text_owner == 0))
    return g.read(s, S::length);
  const int32_t id =
      g.s32(g.read(SoundPlayer::base, SoundPlayer::definition_ids) + 4u * static_cast<uint32_t>(variant));
  const uint32_t view = first_view(g);
  const float sx = g.read(view, screen::View::screen_scale_x), sy = g.read(view, screen::View::screen_scale_y);
  const uint32_t channel = voice_channel_find_free(g);
  const uint32_t entry = text_entry(g, id);
  // deviation: with all four channels in use the console lays the text out
  // through address 0; the line gets no box.
  if (entry == 0 || channel == 0) return g.read(s, S::length);

  g.write(channel, Ch::phase, uint16_t{kBoxOpening});
  g.write(channel, Ch::openness, 0.0f);
  const uint32_t text = g.u32(g.read(entry, VoiceTextEntry::text_slot));
  call_guest(g, sym::draw2d_begin);
  screen::text_font_kind.set(g, kTextFontKind);
  const int32_t lines = layout(g, channel, text, sx);
  g.write(channel, Ch::line_count, lines);
  g.write(channel, Ch::hold, 0.0f);
  g.write(channel, Ch::scrolling, 0);
  g.write(channel, Ch::scroll_steps, 0);
  g.write(channel, Ch::scroll,
          lines == 1 ? static_cast<float>(guest::f32_to_s32(sy * vd::single_line_offset.get(g))) : 0.0f);
  g.write(channel, Ch::y, voice_text_next_y(g));
  g.write(channel, Ch::in_use, 1);
  g.write(channel, Ch::speaker, s);
  g.write(channel, Ch::group, group);
  g.write(s, S::channel, channel);
  return g.read(s, S::length);
}
GUEST_ROUTINE(voice_channel_start);

/// 0x0023AB60 voice_speakers_alloc: a0 pool, a1 count. A zeroed block of
/// count fresh speakers, all free, handed out in array order; the talk
/// clock, the channels and the box counter start afresh.
void voice_speakers_alloc(Guest& g, uint32_t pool, int32_t count) {
  const uint32_t bytes = static_cast<uint32_t>(count) * S::size;
  const uint32_t handle = call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, bytes, kAllocFlags, guest::unread);
  // deviation: the console uses a failed allocation as a block; the pool
  // then has no records and no actor talks.
  const int32_t n = handle != 0 ? count : 0;
  const uint32_t records = handle != 0 ? g.read(handle, kernel::MemHandle::data) : 0;
  if (handle == 0)
    std::fprintf(stderr,
                 "[tf] The voice speaker block of %d records could not be allocated; no actor talks in this level.\n",
                 count);
  g.write(pool, Pool::handle, handle);
  g.write(pool, Pool::records, records);
  g.write(pool, Pool::count, n);
  if (n > 0) call_guest(g, sym::mem_set, records, 0, bytes);
  init_lists(g, pool);
  for (int32_t i = 0; i < n; i++) {
    const uint32_t s = records + S::size * static_cast<uint32_t>(i);
    speaker_fresh(g, s);
    call_guest(g, sym::list_push_tail, free_list(pool), s);
  }
  vw::talk_clock.set(g, 0.0f);
  vw::talk_clock_int.set(g, 0);
  clear_channels_and_counter(g, pool);
}
GUEST_ROUTINE(voice_speakers_alloc);

/// 0x0023ACE0 voice_speakers_update: a0 pool. Once per built frame: the
/// talk clock, then every active speaker's step.
void voice_speakers_update(Guest& g, uint32_t pool) {
  vw::talk_clock.set(g, vw::talk_clock.get(g) + frame_step(g));
  vw::talk_clock_int.set(g, guest::f32_to_s32(vw::talk_clock.get(g) + vd::clock_rounding.get(g)));
  for_active(g, pool, [&](uint32_t s) { voice_speaker_update(g, s); });
}
GUEST_ROUTINE(voice_speakers_update);

/// 0x0023D214 voice_speaker_reset: a0 speaker; the fresh state.
void voice_speaker_reset(Guest& g, uint32_t s) { speaker_fresh(g, s); }
GUEST_ROUTINE(voice_speaker_reset);

/// 0x0023D24C func_0023D24C: does nothing.
void func_0023D24C(Guest&) {}
GUEST_ROUTINE(func_0023D24C);

/// 0x0023D254 voice_speaker_attach: a0 actor; takes a speaker for it, or
/// leaves Actor +0x334 at 0 when the pool is exhausted.
void voice_speaker_attach(Guest& g, uint32_t actor) {
  const uint32_t s = voice_speaker_take(g, Pool::base);
  g.write(actor, actor::Actor::speaker, s);
  if (s != 0) g.write(s, S::owner, actor);
}
GUEST_ROUTINE(voice_speaker_attach);

/// 0x0023D290 voice_speaker_detach: a0 actor; gives its speaker back.
void voice_speaker_detach(Guest& g, uint32_t actor) {
  if (const uint32_t s = g.read(actor, actor::Actor::speaker); s != 0) voice_speaker_release(g, Pool::base, s);
  g.write(actor, actor::Actor::speaker, 0u);
}
GUEST_ROUTINE(voice_speaker_detach);

/// 0x0023D2D0 voice_speaker_set_expression: a0 speaker or 0, a1 expression,
/// a2 duration. Holds expressions 1..6 for the duration; others are ignored.
void voice_speaker_set_expression(Guest& g, uint32_t s, int32_t expression, float duration) {
  if (s == 0 || expression <= 0 || expression >= 7) return;
  g.write(s, S::state, uint16_t{kSpeakerHold});
  g.write(s, S::expression, static_cast<uint16_t>(expression));
  g.write(s, S::timer, duration);
}
GUEST_ROUTINE(voice_speaker_set_expression);

/// 0x0023D300 voice_text_shown: 1 in a cut-scene window of game mode 13
/// with the on-screen line text option on.
int32_t voice_text_shown(Guest& g) {
  if (kernel::state::in(0, kernel::GameState::mode).get(g) != kTextMode) return 0;
  if (!in_cutscene_window(g)) return 0;
  return guest::global(behaviour::GameOptions::base, behaviour::GameOptions::line_text).get(g) != 0 ? 1 : 0;
}
GUEST_ROUTINE(voice_text_shown);

/// 0x0023D354 sound_definition_is_speech: a0 variant; 1 for a spoken line.
int32_t sound_definition_is_speech(Guest& g, int32_t variant) {
  if (variant == -1) return 0;
  return g.read(sound_definition_header(g, SoundPlayer::base, variant), SoundDefinitionHeader::speech) >= kSpeechFrom;
}
GUEST_ROUTINE(sound_definition_is_speech);

/// 0x0023D398 voice_variant_duration: a0 variant; the speech word's low 12
/// bits as a float, 0.0 for -1.
float voice_variant_duration(Guest& g, int32_t variant) {
  if (variant == -1) return 0.0f;
  const uint32_t w = g.read(sound_definition_header(g, SoundPlayer::base, variant), SoundDefinitionHeader::speech);
  return static_cast<float>(w & kSpeechDurationMask);
}
GUEST_ROUTINE(voice_variant_duration);

/// 0x0023D3DC voice_speakers_init: a0 pool; empty, without a block.
void voice_speakers_init(Guest& g, uint32_t pool) {
  g.write(pool, Pool::handle, 0u);
  g.write(pool, Pool::records, 0u);
  g.write(pool, Pool::count, 0);
  init_lists(g, pool);
}
GUEST_ROUTINE(voice_speakers_init);

/// 0x0023D428 voice_speakers_free: a0 pool; frees the block.
void voice_speakers_free(Guest& g, uint32_t pool) {
  const uint32_t handle = g.read(pool, Pool::handle);
  if (handle == 0) return;
  call_guest(g, sym::mem_free, guest::unread, handle);
  g.write(pool, Pool::handle, 0u);
  g.write(pool, Pool::records, 0u);
  g.write(pool, Pool::count, 0);
}
GUEST_ROUTINE(voice_speakers_free);

/// 0x0023D468 voice_speaker_take: a0 pool; the first free speaker, fresh and
/// now last of the active list, or 0.
uint32_t voice_speaker_take(Guest& g, uint32_t pool) {
  const uint32_t s = g.read(free_list(pool), ListHeader::head);
  if (s == 0) return 0;
  speaker_fresh(g, s);
  call_guest(g, sym::list_remove, free_list(pool), s);
  call_guest(g, sym::list_push_tail, active_list(pool), s);
  return s;
}
GUEST_ROUTINE(voice_speaker_take);

/// 0x0023D4E8 voice_speaker_release: a0 pool, a1 speaker; back to the head
/// of the free list, its fields as they are.
void voice_speaker_release(Guest& g, uint32_t pool, uint32_t s) {
  call_guest(g, sym::list_remove, active_list(pool), s);
  call_guest(g, sym::list_push_head, free_list(pool), s);
}
GUEST_ROUTINE(voice_speaker_release);

/// 0x0023D528 voice_speakers_draw: a0 pool; every active speaker's box while
/// line text is shown.
void voice_speakers_draw(Guest& g, uint32_t pool) {
  if (voice_text_shown(g) != 1) return;
  const uint32_t list = pool + VoiceSpeakerPool::active_list;
  for (uint32_t s = g.read(list, kernel::ListHeader::head); s != 0; s = kernel::list_next(g, list, s))
    call_guest(g, sym::voice_speaker_draw, s);
}
GUEST_ROUTINE(voice_speakers_draw);

/// 0x0023D5A4 voice_speakers_find_talking: a0 pool; the first active
/// speaker in state 1, or 0.
uint32_t voice_speakers_find_talking(Guest& g, uint32_t pool) {
  uint32_t found = 0;
  for_active(g, pool, [&](uint32_t s) {
    if (found == 0 && g.read(s, S::state) == kSpeakerTalking) found = s;
  });
  return found;
}
GUEST_ROUTINE(voice_speakers_find_talking);

/// 0x0023D804 voice_speaker_update: a0 speaker; one frame of its state,
/// face and box, then its cooldown falls.
void voice_speaker_update(Guest& g, uint32_t s) {
  auto animate = [&] { call_guest(g, sym::voice_speaker_animate, s); };
  auto step_box = [&] { return call_guest<int32_t>(g, sym::voice_channel_step, s); };
  auto count_down = [&] {
    g.write(s, S::timer, g.read(s, S::timer) - frame_step(g));
    if (g.read(s, S::timer) > 0.0f) return false;
    g.write(s, S::timer, 0.0f);
    return true;
  };
  switch (g.read(s, S::state)) {
    case kSpeakerTalking:
      animate();
      if (voice_text_shown(g) == 1) step_box();
      if (count_down()) g.write(s, S::state, uint16_t{voice_text_shown(g) == 1 ? kSpeakerFinishing : kSpeakerIdle});
      break;
    case kSpeakerIdle:
      g.write(s, S::expression, kExpressionTalking);
      animate();
      break;
    case kSpeakerFinishing:
      g.write(s, S::expression, kExpressionTalking);
      animate();
      if (step_box() == 1) {
        g.write(s, S::state, uint16_t{kSpeakerIdle});
        voice_channel_release(g, g.read(s, S::channel));
        g.write(s, S::channel, 0u);
      }
      break;
    case kSpeakerHold:
      animate();
      if (count_down()) g.write(s, S::state, uint16_t{kSpeakerIdle});
      break;
    default: break;
  }
  g.write(s, S::cooldown, g.read(s, S::cooldown) - frame_step(g));
}
GUEST_ROUTINE(voice_speaker_update);

/// 0x0023D948 voice_reset_all: every channel free, no speaker holds one, the
/// next box goes to the even place. The speakers' states stay.
void voice_reset_all(Guest& g) { clear_channels_and_counter(g, Pool::base); }
GUEST_ROUTINE(voice_reset_all);

/// 0x0023D9A8 voice_channel_find_free: the first free channel, or 0.
uint32_t voice_channel_find_free(Guest& g) {
  for (uint32_t k = 0; k < Ch::kCount; k++)
    if (g.read(Ch::at(k), Ch::in_use) == 0) return Ch::at(k);
  return 0;
}
GUEST_ROUTINE(voice_channel_find_free);

/// 0x0023D9EC voice_channel_release: a0 channel; free again.
void voice_channel_release(Guest& g, uint32_t channel) { g.write(channel, Ch::in_use, 0); }
GUEST_ROUTINE(voice_channel_release);

/// 0x0023D9F4 voice_text_next_y: the y of the next text box, alternating
/// between the even and the odd place.
int32_t voice_text_next_y(Guest& g) {
  const int32_t n = vw::box_counter.get(g);
  const float sy = g.read(first_view(g), screen::View::screen_scale_y);
  const int32_t y =
      (n & 1) == 0
          ? guest::f32_to_s32(sy * vd::box_even_y.get(g))
          : guest::f32_to_s32(static_cast<float>(frontend::video::screen_height.get(g)) - sy * vd::box_odd_y.get(g));
  vw::box_counter.set(g, n + 1);
  return y;
}
GUEST_ROUTINE(voice_text_next_y);

/// 0x0023DA84 voice_not_in_cutscene_window: 1 outside a cut-scene window.
int32_t voice_not_in_cutscene_window(Guest& g) { return call_guest<int32_t>(g, sym::cutscene_in_window) == 0 ? 1 : 0; }
GUEST_ROUTINE(voice_not_in_cutscene_window);

}  // namespace game::sound
