// The talking state of speaking actors: the speaker pool and its records, the
// four text channels with their laid-out lines, the voice globals and tables
// of the game's data, and the constants that speakers, line choice, faces and
// text boxes read from the read-only data.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::sound {

using guest::Field;
using guest::Global;

// One per speaking actor (Actor::speaker); 60 bytes, handed out by the pool.
struct VoiceSpeaker {
  static constexpr Field<uint32_t> prev{0x00};  // pool lists
  static constexpr Field<uint32_t> next{0x04};
  static constexpr Field<uint16_t> state{0x08};       // SpeakerState
  static constexpr Field<float> length{0x0C};         // of the current line, from its speech word
  static constexpr Field<int32_t> variant{0x10};      // definition index of the current line
  static constexpr Field<uint16_t> expression{0x14};  // 0..15, 1 plain talking
  static constexpr Field<uint16_t> mouth{0x16};       // face frames the model drawing picks
  static constexpr Field<uint16_t> eyes{0x18};
  static constexpr Field<float> timer{0x1C};  // talk time left in state 1, hold left in state 3
  static constexpr Field<float> mouth_timer{0x20};
  static constexpr Field<float> cooldown{0x24};            // comments; falls by frame_step, also below 0
  static constexpr Field<uint32_t> owner{0x28};            // Actor
  static constexpr Field<uint32_t> channel{0x2C};          // VoiceChannel, 0 none
  static constexpr Field<uint16_t> line_handle{0x30};      // handle of the line being spoken (sound_start)
  static constexpr Field<uint16_t> line_priority{0x32};    // its first layer's priority (sound_start)
  static constexpr Field<int32_t> last_variant{0x34};      // -1 none (sound_start)
  static constexpr Field<int16_t> last_variant_low{0x36};  // what the line pickers hand sound_pick_variant
  static constexpr Field<int32_t> closed_mouth{0x38};      // expression 15 lines, until the next mouth period
  static constexpr uint32_t size = 60;
};
static_assert(VoiceSpeaker::closed_mouth.end() == VoiceSpeaker::size);
static_assert(VoiceSpeaker::last_variant.off + 2 == VoiceSpeaker::last_variant_low.off);

enum SpeakerState : uint16_t {
  /* 0 */ kSpeakerIdle,
  /* 1 */ kSpeakerTalking,
  /* 2 */ kSpeakerFinishing,  // talking over, the text box still runs
  /* 3 */ kSpeakerHold,       // a timed expression
};

struct VoiceSpeakerPool {
  static constexpr uint32_t base = 0x800E9100;
  static constexpr Field<uint32_t> handle{0x00};   // MemHandle of the records, 0 none
  static constexpr Field<uint32_t> records{0x04};  // VoiceSpeaker array
  static constexpr uint32_t free_list = 0x08;      // ListHeader, links at speaker +0x00 / +0x04
  static constexpr uint32_t active_list = 0x1C;
  static constexpr Field<int32_t> count{0x30};
  static constexpr uint32_t size = 0x34;
};
static_assert(VoiceSpeakerPool::free_list + kernel::ListHeader::size == VoiceSpeakerPool::active_list);
static_assert(VoiceSpeakerPool::active_list + kernel::ListHeader::size == VoiceSpeakerPool::count.off);

// One laid-out line of a text box.
struct VoiceTextLine {
  static constexpr uint32_t text = 0x00;  // NUL-terminated
  static constexpr uint32_t kMaxChars = 99;
  static constexpr Field<int32_t> width{0x64};  // pixels
  static constexpr Field<float> start{0x68};    // share of the text's characters before the line
  static constexpr Field<float> end{0x6C};      // share up to its end
  static constexpr uint32_t size = 112;
};
static_assert(VoiceTextLine::text + VoiceTextLine::kMaxChars + 1 <= VoiceTextLine::width.off);

struct VoiceChannel {
  static constexpr uint32_t first = 0x800E6D50;  // four, one after the other
  static constexpr uint32_t kCount = 4;
  static constexpr Field<int32_t> in_use{0x000};
  static constexpr Field<int32_t> group{0x004};  // a group line: group portraits
  static constexpr uint32_t lines = 0x008;       // VoiceTextLine records
  static constexpr uint32_t kMaxLines = 20;
  static constexpr Field<int32_t> line_count{0x8C8};
  static constexpr Field<uint16_t> phase{0x8CC};  // BoxPhase
  static constexpr Field<int32_t> y{0x8D0};       // screen pixels
  static constexpr Field<float> openness{0x8D4};  // 0 closed
  static constexpr Field<float> hold{0x8D8};
  static constexpr Field<float> scroll{0x8DC};  // pixels; moved only by the phase step
  static constexpr Field<int32_t> scrolling{0x8E0};
  static constexpr Field<int32_t> scroll_steps{0x8E4};
  static constexpr Field<uint32_t> speaker{0x8E8};
  static constexpr uint32_t size = 0x8EC;
  static constexpr uint32_t at(uint32_t k) { return first + size * k; }
  static constexpr uint32_t line(uint32_t channel, uint32_t i) { return channel + lines + VoiceTextLine::size * i; }
};
static_assert(VoiceChannel::line(0, VoiceChannel::kMaxLines) == VoiceChannel::line_count.off);
static_assert(VoiceChannel::at(VoiceChannel::kCount) == VoiceSpeakerPool::base);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, VoiceChannel::first,
                                          VoiceSpeakerPool::base + VoiceSpeakerPool::size - VoiceChannel::first));

enum BoxPhase : uint16_t { /* 0 */ kBoxOpening,
                           /* 1 */ kBoxShowing,
                           /* 2 */ kBoxHolding,
                           /* 3 */ kBoxClosing,
                           /* 4 */ kBoxDone };

// The u16 speech word of a definition header: bits 2..11 the length, 12..15 the expression.
inline constexpr uint32_t kSpeechLengthShift = 2, kSpeechLengthMask = 0x3FF, kSpeechExpressionShift = 12;
inline constexpr uint32_t kSpeechFrom = 0x1000;  // a spoken line
inline constexpr uint32_t kSpeechDurationMask = 0xFFF;
inline constexpr uint16_t kExpressionTalking = 1, kExpressionClosedMouth = 15;

// The font kind the boxes are laid out and drawn in.
inline constexpr uint32_t kTextFontKind = 2;

// Words and tables of the game's data.
namespace voice_words {

inline constexpr Global<int32_t> box_counter{0x800ADF20};  // even and odd text box places alternate
inline constexpr Global<float> talk_clock{0x800ADF24};
inline constexpr Global<int32_t> talk_clock_int{0x800ADF28};
inline constexpr uint32_t kBankTable = 0x800ADF2C;       // u16 by voice type - 101
inline constexpr uint32_t kPortraitTable = 0x800ADF8C;   // s16 by owner type - 101
inline constexpr uint32_t kIndexBankTable = 0x800ADFEC;  // u16 by a caller's index
inline constexpr uint32_t kTextTable = 0x800AE04C;       // VoiceTextEntry
inline constexpr uint32_t kTextEntries = 148;
inline constexpr uint32_t kEyesA = 0x800AE4EC, kEyesB = 0x800AE4F8, kEyesC = 0x800AE504, kEyesD = 0x800AE510;
inline constexpr int32_t kFirstVoiceType = 101, kVoiceTypes = 48;  // what the bank and portrait tables cover
}  // namespace voice_words
static_assert(voice_words::kBankTable + 2 * voice_words::kVoiceTypes == voice_words::kPortraitTable);

struct VoiceTextEntry {
  static constexpr Field<int32_t> sound_id{0x00};
  static constexpr Field<uint32_t> text_slot{0x04};  // a word holding the text's address
  static constexpr uint32_t size = 8;
};

// Constants of the read-only data.
namespace voice_data {

// speakers and layout
inline constexpr Global<float> closed_mouth_length{0x800A87D4};
inline constexpr Global<float> text_margin{0x800A87D8};
inline constexpr Global<float> single_line_offset{0x800A87DC};
inline constexpr Global<float> clock_rounding{0x800A88D8};
inline constexpr Global<float> box_even_y{0x800A890C};
inline constexpr Global<float> box_odd_y{0x800A8910};
// faces
// By expression 0..15: the float range of a timed mouth (0: a fixed mouth)
// and the float clock factor of an eye sequence (0: no sequence).
inline constexpr uint32_t kMouthRange[16] = {0x800A8868, 0x800A8818, 0x800A8820, 0x800A8824, 0x800A8828, 0x800A882C,
                                             0,          0x800A8834, 0x800A883C, 0x800A8844, 0x800A884C, 0x800A8854,
                                             0x800A885C, 0,          0,          0x800A8868};
inline constexpr uint32_t kEyeFactor[16] = {0,          0,          0,          0,          0,          0,
                                            0,          0x800A8830, 0x800A8838, 0x800A8840, 0x800A8848, 0x800A8850,
                                            0x800A8858, 0x800A8860, 0x800A8864, 0};
inline constexpr Global<float> closed_mouth_timer{0x800A881C};
inline constexpr Global<float> mouth_renew_below{0x800A886C};
inline constexpr Global<float> mouth_period_base{0x800A8870};
inline constexpr Global<float> mouth_closed_below{0x800A8874};
// box phases
inline constexpr Global<float> open_rate{0x800A888C};
inline constexpr Global<float> open_full{0x800A8890};
inline constexpr Global<float> hold_time{0x800A8894};
inline constexpr Global<float> hold_scroll{0x800A8898};
inline constexpr Global<float> close_rate{0x800A889C};
// drawing
inline constexpr Global<float> alpha_scale{0x800A88A0};
inline constexpr Global<float> band_above{0x800A88A4};
inline constexpr Global<float> band_height{0x800A88A8};
inline constexpr Global<float> band_alpha{0x800A88AC};
inline constexpr Global<float> portrait_scale{0x800A88B4};
inline constexpr Global<float> progress_one{0x800A88B8};
inline constexpr Global<float> progress_done{0x800A88BC};
inline constexpr Global<float> line_height{0x800A88C0};
inline constexpr Global<float> band_limit{0x800A88C4};
inline constexpr Global<float> last_line_end{0x800A88C8};
inline constexpr Global<float> rect_scale{0x800A88CC};
// line choice
inline constexpr Global<float> target_cooldown{0x800A88DC};
inline constexpr Global<float> long_target_cooldown{0x800A88E0};
inline constexpr Global<float> idle_cooldown{0x800A88E4};
inline constexpr Global<float> score_cooldown{0x800A88E8};
inline constexpr Global<float> creature_cooldown{0x800A88EC};
inline constexpr Global<float> plain_creature_cooldown{0x800A88F0};
inline constexpr Global<float> value_bound{0x800A88F4};
inline constexpr uint32_t kNoticeText = 0x800A88F8;
inline constexpr Global<float> event_wait_extra{0x800A8908};
}  // namespace voice_data

}  // namespace game::sound
