// What the message table's reactions read besides the message: the packed
// payload words, the game data they look up and the fields of the records
// they touch that no owner names yet.
//
// Payload words 3 and 4 pack two s16 halves (hi = bits 31..16) or four
// bytes (byte 0 = bits 31..24).
#pragma once

#include <bit>
#include <cstdint>

#include "game/records/actor/actor.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"

namespace game::behaviour {

namespace payload {

inline constexpr int16_t hi(uint32_t w) { return static_cast<int16_t>(w >> 16); }
inline constexpr int16_t lo(uint32_t w) { return static_cast<int16_t>(w & 0xFFFF); }
inline constexpr uint8_t byte(uint32_t w, unsigned i) { return static_cast<uint8_t>(w >> (24 - 8 * i)); }
inline constexpr float f32(uint32_t w) { return std::bit_cast<float>(w); }
}  // namespace payload

namespace message_data {

// Game data: 8-byte entries by text id; word 0 is a record whose first word is the text.
inline constexpr uint32_t kTextTable = 0x800C197C;
inline constexpr uint32_t kTextEntrySize = 8;
// The rumble state of a message that reaches no player.
inline constexpr uint32_t kLevelRumbleState = 0x800E5F28;
inline constexpr guest::Global<float> kShakeRadiusMode1{0x800A9840};
inline constexpr guest::Global<float> kShakeRadiusMode0{0x800A9844};
inline constexpr guest::Global<float> kRumbleStrength{0x800A9848};
inline constexpr guest::Global<float> kRumbleLength{0x800A984C};
}  // namespace message_data

// Words of other records that only these reactions use.
namespace message_fields {

// Actor of descriptor kind 6: non-zero swallows the next sound message.
inline constexpr guest::Field<uint32_t> sound_suppressed{0x2E4};
// Record byte +0x01, which the filtered spawn compares for senders of kind 0.
inline constexpr guest::Field<uint8_t> record_byte1{0x01};
// The six words of the sender that msg_clear_sender_words zeroes.
inline constexpr uint32_t kClearedWords = 0x158;
inline constexpr uint32_t kClearedWordCount = 6;
}  // namespace message_fields

// Descriptor flags (ActorDescriptor::flags14): removal leaves the actor's in-use flag.
inline constexpr uint32_t kDescKeepsInUse = 0x20;

// What a reaction asks of a sender or receiver.
namespace message_records {

inline bool is_actor(const guest::Guest& g, uint32_t record) {
  return g.read(record, game::actor::Actor::kind) == game::actor::kRecordActor;
}
inline bool is_player_actor(const guest::Guest& g, uint32_t record) {
  return is_actor(g, record) && (g.read(record, game::actor::Actor::flags) & game::actor::kActorPlayer) != 0;
}
inline int32_t descriptor_kind(const guest::Guest& g, uint32_t actor) {
  return g.read(g.read(actor, game::actor::Actor::descriptor), game::actor::ActorDescriptor::kind);
}
}  // namespace message_records

}  // namespace game::behaviour
