// An actor's model resources and clips by animation id: loading the keys
// and the first clip, choosing among a model's clips that share an id,
// requesting a clip, and the frame events a clip's time passes over.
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
inline constexpr int32_t kBankBox = 0;      // bank entry 0: the model's local box
inline constexpr int32_t kBankClips = 1;

// Name tags of the requests (game data).
namespace anim_select_data {
}  // namespace anim_select_data

inline constexpr int32_t kNoClip = -1;

int32_t actor_find_anim(guest::Guest& g, uint32_t actor, int32_t id, int32_t avoid);
void actor_load_resources(guest::Guest& g, uint32_t actor, uint32_t headers, uint32_t rom_base, int32_t initial);
void actor_anim_events_fire(guest::Guest& g, uint32_t actor, uint32_t state, float from, float to);
void actor_anim_set_clip(guest::Guest& g, uint32_t actor, int32_t clip);
uint32_t actor_play_anim(guest::Guest& g, uint32_t actor, int32_t id, uint32_t force);
uint32_t actor_anim_request(guest::Guest& g, uint32_t actor, int32_t clip, uint32_t force);

}  // namespace game::actor
