// The records and game data of the three mixing stages around the voices: the guest words that the routines of
// game/audiolib/buses.h read and write.
#pragma once

#include <cstdint>

#include "game/records/audiolib/synth.h"
#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::audiolib {

// Sources are added without a capacity check; the synthesizer adds exactly
// as many as it allotted.
struct BusSources {
  static constexpr Field<int32_t> count{0x14};
  static constexpr Field<int32_t> capacity{0x18};
  static constexpr Field<uint32_t> array{0x1C};  // AudioFilter pointers
};

// Sources: the envelope mixers of all physical voices, in creation order.
struct AuxBus : BusSources {
  static constexpr uint32_t effect = 0x20;  // the embedded EffectFilter (44 bytes), with an effect only
  static constexpr uint32_t size = 0x4C;
};
inline constexpr uint32_t kEffectFilterSize = 0x2C;
static_assert(AuxBus::effect + kEffectFilterSize == AuxBus::size);

// One source: the effect when there is one, else the aux bus.
struct MainBus : BusSources {
  static constexpr uint32_t size = 0x20;
};
static_assert(MainBus::array.end() == MainBus::size);

// Source: the main bus.
struct SaveFilter {
  static constexpr Field<uint32_t> output{0x14};  // where the next chunk's stereo goes, set per chunk
  static constexpr Field<int32_t> unk_18{0x18};   // 1 from creation, never read
  static constexpr uint32_t size = 0x1C;
};

}  // namespace game::audiolib
