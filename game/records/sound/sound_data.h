// The effect definitions of the sound data (definition header, layers,
// envelope records), the flag bits a layer hands its voice, and the
// data-image constants and words of the effect starts, the voice set-up and
// the positional sound. The talking state of speaking actors is voice.h's.
#pragma once

#include <cstdint>

#include "game/records/sound/voice.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::sound {

using guest::Field;
using guest::Global;

// A SoundDefinition is an OffsetBlock: entry 0 this header, entry 1 an
// ArrayBlock of SoundLayer records (stepped by the block's record size).
struct SoundDefinitionHeader {
  static constexpr Field<uint8_t> volume_lo{0x00};  // random volume factor bounds, scaled at set-up
  static constexpr Field<uint8_t> volume_hi{0x01};
  static constexpr Field<uint16_t> speech{0x02};  // bits 12..15 expression: non-zero = a spoken line
  static constexpr uint32_t size = 4;
};
inline constexpr int32_t kDefinitionHeaderEntry = 0;
inline constexpr int32_t kDefinitionLayersEntry = 1;

// One library sound of a definition; nothing beyond +0x15 is read.
struct SoundLayer {
  static constexpr Field<int16_t> wave{0x00};        // index into the effects instrument's sounds
  static constexpr Field<int16_t> delay{0x02};       // audio frames; non-zero queues the layer
  static constexpr Field<int8_t> priority{0x04};     // kPriorityNeverStolen
  static constexpr Field<int8_t> chance{0x05};       // percent; kChanceAlways
  static constexpr Field<uint16_t> flags{0x06};      // kLayerFlagMask bits; kCurve1From and above: curve 1
  static constexpr Field<int16_t> volume_env{0x08};  // -1 none
  static constexpr Field<int16_t> pitch_env{0x0A};
  static constexpr Field<int16_t> pan_env{0x0C};
  static constexpr Field<int8_t> fx_mix{0x0E};  // 0..127
  static constexpr Field<int8_t> level{0x0F};   // volume level 0..90 without a volume envelope
  static constexpr Field<int16_t> pitch{0x10};  // without a pitch envelope
  static constexpr Field<int16_t> pitch_rand_min{0x12};
  static constexpr Field<int16_t> pitch_rand_max{0x14};
};
inline constexpr int8_t kPriorityNeverStolen = 100;
inline constexpr int8_t kChanceAlways = 100;
inline constexpr uint16_t kLayerFlagMask = 0x3FFF;
inline constexpr uint16_t kCurve1From = 0x4000;

// Bits of SoundVoice::flags: the layer's own, then the two run-time bits.
enum VoiceFlag : int32_t {
  kFlagSingle = 0x0001,    // refused while its id plays or while inaudible
  kFlagPitchEnv = 0x0002,  // steps only once kFlagPlayed is set too
  kFlagVolumeEnv = 0x0004,
  kFlagPlayed = 0x0008,        // run-time: play issued
  kFlagStartPending = 0x0010,  // run-time
  kFlagRetrigger = 0x0040,     // a new start stops the older voice of its id and wave
  kFlagSpeech = 0x0200,        // speech master volume
  kFlagPositional = 0x0400,
  kFlagPlainVolume = 0x0800,  // no distance gain
  kFlagPerTag = 0x1000,       // one voice per id and tag
};

// A 12-byte envelope record, copied whole into the voice. Values are half
// floats (upper 16 bits of a single).
struct Envelope {
  static constexpr Field<uint16_t> base{0x00};  // base pitch or level; the pan envelope ignores it
  static constexpr Field<uint16_t> start{0x02};
  static constexpr Field<uint16_t> target{0x04};
  static constexpr Field<int16_t> frames{0x06};  // start to target, positive
  static constexpr Field<int16_t> delay{0x08};   // frames before the first step
  static constexpr uint32_t size = 12;
};

// Sound ids at and above this one are placed by direction and get no
// no-repeat rule or random pan; a start of a chosen variant records it.
inline constexpr int16_t kFirstPlacedId = 256;
inline constexpr int32_t kPanCentre = 64;
inline constexpr int32_t kNewVoiceVolume = 32000;
inline constexpr int32_t kHandOverSoundId = 99;  // slot 16's marker while it holds a voice
inline constexpr uint32_t kHandOverSlot = 16;
inline constexpr uint32_t kLibrarySlots = 16;

// The three constants of one use of the distance law, in the order Ka, Kb, Kc.
struct DistanceLaw {
  uint32_t ka, kb, kc;
};

// Words the sound code keeps in the game's data.
namespace words {

inline constexpr Global<float> hearing_range_sq{0x800B1DF0};         // rewritten per voice updated
inline constexpr uint32_t kPitchRatioTable = 0x800B1C0C;             // f32 entries
inline constexpr Global<uint8_t> last_library_priority{0x800E9E5E};  // written, never read
}  // namespace words

// Constants of the game's data image.
namespace data {

inline constexpr Global<float> start_pan_range{0x800A9B9C};
// sound_pan_from_view
inline constexpr Global<float> pan_min_horizontal_sq{0x800A9BB0};
inline constexpr Global<float> pan_forward_length{0x800A9BB4};
inline constexpr Global<float> pan_half_range{0x800A9BB8};
// voice_setup_pitch
inline constexpr Global<float> pitch_raise{0x800A9BBC};  // start flag 0x40
inline constexpr Global<float> pitch_lower{0x800A9BC0};  // start flag 0x80
inline constexpr Global<float> pitch_highest{0x800A9BC4};
inline constexpr uint32_t kSetupPitchK1 = 0x800A9BC8, kSetupPitchK2 = 0x800A9BCC;
// voice_setup_volume
inline constexpr uint32_t kSetupVolumeByteScale = 0x800A9BD0, kSetupVolumeNoDraw = 0x800A9BD4;
inline constexpr DistanceLaw kSetupVolumeLaw{0x800A9BD8, 0x800A9BDC, 0x800A9BE0};
inline constexpr Global<float> unplaced_factor{0x800A9BE4};
// the hearing range's minima
inline constexpr Global<float> hearing_min_area{0x800A9C00};
inline constexpr Global<float> hearing_min_view{0x800A9C04};
// voice_alloc
inline constexpr Global<float> library_priority_scale{0x800A9C0C};
inline constexpr Global<float> new_pitch_scale{0x800A9C14};
// sound_audible_gain
inline constexpr Global<float> audible_one{0x800A9C28};
// the stand-alone sound_pitch_ratio and sound_random_scale
inline constexpr uint32_t kRatioK1 = 0x800A9C2C, kRatioK2 = 0x800A9C30;
inline constexpr uint32_t kRandomScaleByteScale = 0x800A9C34, kRandomScaleNoDraw = 0x800A9C38;
// sound_distance_gain
inline constexpr DistanceLaw kDistanceGainLaw{0x800A9C3C, 0x800A9C40, 0x800A9C44};
}  // namespace data

}  // namespace game::sound
