// The level's interactive objects (platform, spawner, turret, carriable and
// breakable objects): their per-frame dispatchers into the state tables and
// the handlers of their lasting state, kept in each object's category-1
// persistence bit.
#pragma once

#include <cstdint>

#include "lib/guest/field.h"
#include "lib/guest/guest.h"

namespace game::actor {

// Platform words: controller and descriptor offsets.
namespace platform {
inline constexpr guest::Field<float> progress{0x60};    // controller: 0 at the start point
inline constexpr guest::Field<float> bob_phase{0x16C};  // controller
inline constexpr guest::Field<uint32_t> options{0x38};  // descriptor: kPlatform* bits
inline constexpr guest::Field<float> travel_time{0x4C};
inline constexpr guest::Field<float> bob_rate{0x5C};    // phase per frame step
inline constexpr guest::Field<float> wait_start{0x60};
inline constexpr guest::Field<float> wait_end{0x64};
}  // namespace platform

// Platform states.
inline constexpr int32_t kPlatformAtStart = 0;
inline constexpr int32_t kPlatformOut = 1;
inline constexpr int32_t kPlatformAtEnd = 2;
inline constexpr int32_t kPlatformBack = 3;

// Platform options (descriptor).
inline constexpr uint32_t kPlatformDepartOnRequest = 0x10;
inline constexpr uint32_t kPlatformReturnOnRequest = 0x20;
inline constexpr uint32_t kPlatformKeepDepartRequest = 0x40;
inline constexpr uint32_t kPlatformKeepReturnRequest = 0x80;
inline constexpr uint32_t kPlatformDepartWithPlayer = 0x100;
inline constexpr uint32_t kPlatformReturnWithPlayer = 0x200;
inline constexpr uint32_t kPlatformStartWaitsForPlayerOff = 0x400;
inline constexpr uint32_t kPlatformEndWaitsForPlayerOff = 0x800;
inline constexpr uint32_t kPlatformBackOnlyWithPlayer = 0x8000;
inline constexpr uint32_t kPlatformBackPausedByPlayer = 0x20000;

// Platform controller flags.
inline constexpr uint32_t kPlatformPlayerOn = 0x10000;        // set by the contact code
inline constexpr uint32_t kPlatformDepartRequest = 0x1000000;
inline constexpr uint32_t kPlatformReturnRequest = 0x2000000;

inline constexpr uint32_t kPlatformArrivedTrigger = 0x10000;  // events fired on reaching the end point

void turret_update(guest::Guest& g, uint32_t actor, uint32_t c);
void carriable_update(guest::Guest& g, uint32_t actor, uint32_t c);
void breakable_update(guest::Guest& g, uint32_t actor, uint32_t c);
void spawner_update(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_update(guest::Guest& g, uint32_t actor, uint32_t c);

void platform_wait_start(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_wait_end(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_travel_back(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_arrive_end(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_clear_back_request(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_go_back(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_request_back(guest::Guest& g, uint32_t actor, uint32_t c);
void platform_activate(guest::Guest& g, uint32_t actor, uint32_t c);

uint32_t platform_persist_test(guest::Guest& g, uint32_t actor);
void platform_persist_on(guest::Guest& g, uint32_t actor);
void platform_persist_off(guest::Guest& g, uint32_t actor);
void spawner_persist_on(guest::Guest& g, uint32_t actor);
void spawner_persist_off(guest::Guest& g, uint32_t actor);
void platform_persist_record_on(guest::Guest& g, uint32_t event);
void spawner_persist_record_on(guest::Guest& g, uint32_t event);
void prop_persist_record_on(guest::Guest& g, uint32_t event);
void switch_persist_record_off(guest::Guest& g, uint32_t event);
void gate_persist_record_off(guest::Guest& g, uint32_t event);

}  // namespace game::actor
