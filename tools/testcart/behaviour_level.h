// The behaviours' level (level directory index 9), as its builder lays it
// out: what the tests need to know of it. It stands on the first level's
// ground (level.h) and is not in the level order: tests start it by its
// start point's key.
#pragma once

#include <array>
#include <cstdint>

#include "tools/testcart/cart.h"

namespace testcart::behaviour {

inline constexpr int32_t kLevelId = 9;
inline constexpr int32_t kLevelCode = 10900;  // the key of its start point
inline constexpr std::array<float, 2> kPlayerStart = {300.0f, 400.0f};
// A second start point of the level, where the finisher sends the player.
inline constexpr int32_t kSecondStartKey = 10901;
inline constexpr std::array<float, 2> kSecondStart = {600.0f, 500.0f};

enum Slot : uint16_t {
  kSlotPlayer,
  kSlotMessenger,
  kSlotLeaver,
  kSlotFinisher,
  kSlotIdler,
  kSlotReverter,
  kSlotChaser,
  kSlotCount
};

// The messenger: a calm creature whose standing clip sends the message
// reactions to itself, one a frame, and area hits of every kind to what
// stands within kHitRange of it, each taking kHitDamage.
inline constexpr std::array<float, 2> kMessengerAt = {1700.0f, 1400.0f};
inline constexpr uint16_t kMessengerTypeId = 1040;
inline constexpr uint16_t kMessengerClipFrames = 40;
inline constexpr int16_t kHitRange = 120, kHitDamage = 1;
inline constexpr int kHitsPerClip = 6;
inline constexpr uint32_t kModelVariant = 1;  // the override its variant message sets

// The leaver: a calm creature whose clip, at kLeaveFrame, takes it out of
// collision and out of play.
inline constexpr std::array<float, 2> kLeaverAt = {2300.0f, 1400.0f};
inline constexpr uint16_t kLeaverTypeId = 1041;
inline constexpr uint16_t kLeaverClipFrames = 60, kLeaveFrame = 40;

// The finisher: a calm creature whose clip, at kFinishFrame, shows the
// first player's notice (the level is complete) and sends the first player
// to the second start point (in single play: the World changes levels).
// Every test of the level's other creatures ends before it.
inline constexpr std::array<float, 2> kFinisherAt = {2800.0f, 1500.0f};
inline constexpr uint16_t kFinisherTypeId = 1042;
inline constexpr uint16_t kFinisherClipFrames = 160, kFinishFrame = 150;

// Two calm creatures of behaviours of their own whose tables name the
// game's small state callbacks: the idler appears (0, 2), chases (4) and
// holds (11); the reverter holds (11) and starts its hold again every frame.
inline constexpr uint16_t kGalleryTypeId = 1043;
inline constexpr std::array<float, 2> kIdlerAt = {1000.0f, 650.0f};
inline constexpr std::array<float, 2> kReverterAt = {700.0f, 300.0f};
inline constexpr uint8_t kBehaviourIdler = 9, kBehaviourReverter = 17;
// A third goes from its hold (11) into the chase step (4) and stays there.
inline constexpr std::array<float, 2> kChaserAt = {1300.0f, 900.0f};
inline constexpr uint8_t kBehaviourChaser = 11;

// The message ids of the level's reactions (the message table's rows are
// the level's own: 9-11, 13-19, 21-29 and 33-37).
enum Message : uint16_t {
  kMsgIgnore1 = 9,
  kMsgIgnore2 = 10,
  kMsgIgnore3 = 11,
  kMsgFloorMark = 13,
  kMsgFloorUnmark = 14,
  kMsgShake1 = 15,
  kMsgShake0 = 16,
  kMsgFlash = 17,
  kMsgText = 18,
  kMsgSpawn = 19,
  kMsgSpawnFiltered = 21,
  kMsgSpawnOnce = 22,
  kMsgHitK22 = 23,
  kMsgGoToPoint = 24,
  kMsgModelVariant = 25,
  kMsgMovePlayer = 26,
  kMsgNotice = 27,
  kMsgDeactivate = 28,
  kMsgRemove = 29,
  kMsgHitTurnK19 = 33,
  kMsgHitK20 = 34,
  kMsgHitTurnK20 = 35,
  kMsgHitK21 = 36,
  kMsgHitTurnK21 = 37,
};

// Its types, descriptors, message table rows, container and start points.
void add_level(Cart& c);

}  // namespace testcart::behaviour
