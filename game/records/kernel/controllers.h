// The records and game data of the game's controller service: the guest words that the routines of
// game/kernel/controllers.h read and write.
#pragma once

#include <cstdint>

#include "game/records/kernel/rumble.h"
#include "lib/guest/global.h"
#include "lib/guest/guest.h"
#include "lib/guest/memory_map.h"
#include "lib/guest/os.h"

namespace game::kernel {

using guest::ArrayField;
using guest::Field;
using guest::Global;
using guest::Guest;

// One controller (channels 0-3) or the any-controller record (channel 0xFF).
struct ControllerRecord {
  static constexpr Field<uint32_t> connected{0x00};
  static constexpr Field<uint8_t> channel{0x04};
  static constexpr ArrayField<float, 3> listener{0x08};  // where positioned rumble is felt; kept by game code
  static constexpr Field<int8_t> stick_x{0x14};          // after dead zone and clamping
  static constexpr Field<int8_t> stick_y{0x15};
  static constexpr Field<float> smoothing{0x18};  // stick smoothing factor
  static constexpr Field<float> smooth_x{0x1C};
  static constexpr Field<float> smooth_y{0x20};
  // Extended buttons (kButton*, kStick*) and the events since the last publish.
  static constexpr Field<uint32_t> prev_raw{0x24};
  static constexpr Field<uint32_t> raw{0x28};
  static constexpr Field<uint32_t> pressed{0x2C};
  static constexpr Field<uint32_t> clicked{0x30};   // released within 16 reads of the press
  static constexpr Field<uint32_t> doubled{0x34};   // pressed again within 29 reads
  static constexpr Field<uint32_t> repeated{0x38};  // the press, then every 4th read from the 17th held
  static constexpr uint32_t counters = 0x3C;        // 32 x ButtonCounters; bits 0-19 used
  static constexpr uint32_t kCounterBits = 32, kEventBits = 20;
  // What the last publish copied: the game reads these.
  static constexpr Field<uint32_t> pub_prev{0xBC};
  static constexpr Field<uint32_t> pub_held{0xC0};
  static constexpr Field<uint32_t> pub_pressed{0xC4};
  static constexpr Field<uint32_t> pub_clicked{0xC8};
  static constexpr Field<uint32_t> pub_doubled{0xCC};
  static constexpr Field<uint32_t> pub_repeated{0xD0};
  static constexpr Field<uint32_t> rumble_pak{0xD4};     // a rumble pak answered the motor set-up
  static constexpr Field<uint32_t> rumble_active{0xD8};  // the game's rumble switch for this controller
  static constexpr Field<float> rumble_strength{0xDC};   // of this retrace
  static constexpr Field<float> motor_duty{0xE0};        // accumulator of the on/off switching
  static constexpr uint32_t motor = 0xE4;                // the console's MotorRecord
  static constexpr uint32_t rumble_pool = 0x14C;         // RumblePool of 3
  static constexpr uint32_t rumble_effects = 0x178;
  static constexpr uint32_t kRumbleEffectCount = 3;
  static constexpr Field<uint32_t> unk_22C{0x22C};  // cleared at set-up, never read so far
  static constexpr uint32_t size = 0x230;
};
static_assert(ControllerRecord::counters + 4 * ControllerRecord::kCounterBits == ControllerRecord::pub_prev.off);
static_assert(ControllerRecord::motor + guest::os::MotorRecord::size == ControllerRecord::rumble_pool);
static_assert(ControllerRecord::rumble_pool + RumblePool::size == ControllerRecord::rumble_effects);
static_assert(ControllerRecord::rumble_effects + RumbleEffect::size * ControllerRecord::kRumbleEffectCount ==
              ControllerRecord::unk_22C.off);

// A button's counters, 4 bytes at ControllerRecord::counters + 4 x bit.
struct ButtonCounters {
  static constexpr Field<uint8_t> presses{0x0};    // presses counted towards a double press
  static constexpr Field<uint8_t> since{0x1};      // reads since the last press, at most 30
  static constexpr Field<uint8_t> countdown{0x2};  // reads to the next repeat
  static constexpr Field<uint8_t> held{0x3};       // reads held, at most 255
  static constexpr uint32_t size = 4;
};

// The console's records of a controller read and a channel's status.
using guest::os::ControllerStatus;
using guest::os::kErrorNoResponse;
using guest::os::kStatusPakInserted;
using guest::os::PadRecord;

// Inside each player record at +0xAF4.
struct PlayerInput {
  static constexpr Field<uint32_t> controller{0x00};  // ControllerRecord
  static constexpr Field<float> turn{0x04};
  static constexpr Field<float> look{0x08};
  static constexpr Field<float> strafe{0x0C};
  static constexpr Field<float> forward{0x10};
  static constexpr Field<uint32_t> look_return{0x14};      // 1 while the view swings back to level
  static constexpr ArrayField<uint32_t, 5> actions{0x18};  // held, pressed, clicked, double-pressed, repeated
  static constexpr uint32_t size = 0x2C;
};
static_assert(PlayerInput::actions.end() == PlayerInput::size);

// Console button bits, and the stick directions the service adds above them
// (from the raw stick, beyond +-20).
inline constexpr uint32_t kButtonCRight = 0x0001, kButtonCLeft = 0x0002, kButtonCDown = 0x0004, kButtonCUp = 0x0008;
inline constexpr uint32_t kButtonStart = 0x1000, kButtonB = 0x4000, kButtonA = 0x8000;
inline constexpr uint32_t kStickUp = 1u << 16, kStickLeft = 1u << 17, kStickRight = 1u << 18, kStickDown = 1u << 19;

// Control layouts (byte +1 of a player's control options).
inline constexpr int8_t kLayoutUpTilt = 0, kLayoutGreyWing = 1;

// The service's memory.
namespace input {

inline constexpr Global<uint8_t> service_ready{0x800ADA70};
inline constexpr Global<uint8_t> present_mask{0x800ADA71};  // bit n: channel n answers
inline constexpr Global<uint8_t> present_count{0x800ADA72};
inline constexpr Global<uint8_t> pak_screen{0x800ADA73};       // set by the front end while its pak screens run
inline constexpr Global<int32_t> query_countdown{0x800ADA74};  // retraces to the next status query
inline constexpr uint32_t kActionTable = 0x800AD9D8;           // {mask, value} pairs ended by mask 0 (game data)
inline constexpr uint32_t kPads = 0x800E6138;                  // 4 PadRecords
inline constexpr uint32_t kAnyController = 0x800E6150;
inline constexpr uint32_t kLockBuffer = 0x800E6380;            // 4 words
inline constexpr uint32_t kPakPresent = 0x800E6390;            // 4 words
inline constexpr Global<int16_t> first_connected{0x800E63A0};  // lowest channel found by input_init, -1 none
inline constexpr uint32_t kControllers = 0x800E63A8;           // 4 ControllerRecords
inline constexpr Global<uint8_t> read_state{0x800E6C68};       // ReadState
inline constexpr uint32_t kLockQueue = 0x800E6C70;             // holding its one message holds the lock
inline constexpr uint32_t kLockCapacity = 4;
inline constexpr uint32_t kSiBuffer = 0x800E6C88;  // 20 words
inline constexpr uint32_t kStatus = 0x800E6CD8;    // 4 ControllerStatus
inline constexpr uint32_t kPakLatch = 0x800E6CE8;  // 4 words: pak inserted again
inline constexpr uint32_t kSiQueue = 0x800E6CF8;   // serial-interface completions
inline constexpr uint32_t kSiCapacity = 20;
inline constexpr uint32_t kPakRemoved = 0x800E6D10;  // 4 words
inline constexpr uint32_t kChannels = 4;

inline constexpr uint32_t controller(uint32_t channel) { return kControllers + ControllerRecord::size * channel; }
inline constexpr uint32_t pad(uint32_t channel) { return kPads + PadRecord::size * channel; }
inline constexpr uint32_t status(uint32_t channel) { return kStatus + ControllerStatus::size * channel; }
static_assert(controller(kChannels) == read_state.addr);
static_assert(kPads + PadRecord::size * kChannels == kAnyController);
static_assert(kAnyController + ControllerRecord::size == kLockBuffer);
static_assert(guest::memory_map::contains(guest::memory_map::kUninitialisedData, kPads,
                                          kPakRemoved + 4 * kChannels - kPads));
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, kActionTable, 8));
}  // namespace input

// What the next service completes.
enum ReadState : uint8_t {
  /* 0 */ kReadPending = 0,
  /* 1 */ kQueryPending = 1,
  /* 2 */ kNothingPending = 2,
  /* 3 */ kNoopPending = 3,  // completed with controller_request_noop_recomp
};

// Constants of the game's data image that the routines of action_map.cpp read.
namespace action_map_data {

namespace up_tilt {

inline constexpr Global<float> kStickScale{0x800A8190};
inline constexpr Global<float> kStrafeRight{0x800A8194};
inline constexpr Global<float> kStrafeLeft{0x800A8198};
inline constexpr Global<float> kForward{0x800A819C};
inline constexpr Global<float> kBack{0x800A81A0};
}  // namespace up_tilt
namespace grey_wing {

inline constexpr Global<float> kTurnScale{0x800A81A4};
inline constexpr Global<float> kLookUpRate{0x800A81A8};
inline constexpr Global<float> kLookUpMax{0x800A81AC};
inline constexpr Global<float> kLookDownRate{0x800A81B0};
inline constexpr Global<float> kLookDownMin{0x800A81B4};
inline constexpr Global<float> kLookReturnRate{0x800A81B8};
inline constexpr Global<float> kLookReturnEndBelow{0x800A81BC};  // for a look below level
inline constexpr Global<float> kLookReturnEndAbove{0x800A81C0};  // for a look at or above level
inline constexpr Global<float> kStrafeRight{0x800A81C4};
inline constexpr Global<float> kStrafeLeft{0x800A81C8};
inline constexpr Global<float> kForwardScale{0x800A81CC};
}  // namespace grey_wing
}  // namespace action_map_data

// Constants of the game's data image that the routines of controllers.cpp read.
namespace controllers_data {

inline constexpr Global<float> kSmoothingAtInit{0x800A81E4};
inline constexpr Global<float> kSmoothingAtReconnect{0x800A81D8};
inline constexpr Global<float> kAnySmoothing{0x800A81D0};
inline constexpr Global<float> kAnyScale{0x800A81D4};  // the any-controller record's sum times this
inline constexpr Global<float> kStickMin{0x800A81DC};
inline constexpr Global<float> kStickMax{0x800A81E0};
inline constexpr Global<float> kMotorThreshold{0x800A81E8};  // duty that starts the motor for one retrace
}  // namespace controllers_data

}  // namespace game::kernel
