// The records and game data of an actor's model resources and clips by animation id: the guest words that the routines
// of game/actor/anim_select.h read and write.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

// A type's resource header (ROM): an OffsetBlock whose entries are relative
// to the header's own ROM address.
enum ResourcePart : int32_t { /* 0 */ kPartBank, /* 1 */ kPartModel, /* 2 */ kPartClipTable };
inline constexpr uint32_t kResourceHeaderSize = 24;

// The bank's entry 1: the clip directory.
struct ClipDirectory {
  static constexpr guest::Field<uint32_t> node_count{0x00};
  static constexpr guest::Field<uint32_t> clip_count{0x04};
  static constexpr uint32_t ids = 0x08;  // s32 per clip in clip order, ascending
};
inline constexpr int32_t kBankBox = 0;  // bank entry 0: the model's local box
inline constexpr int32_t kBankClips = 1;

inline constexpr int32_t kNoClip = -1;

}  // namespace game::actor
