// The talking level: on the first level's ground two characters of the
// speaking group stand before the player; arriving on the floor asks for
// their cut-scene, whose events (placement events of the engine level's
// type) say a line for the group, play the crowd, change the music and say
// a second line. What the tests need to know of it.
#pragma once

#include <array>
#include <cstdint>

#include "tools/testcart/cart.h"
#include "tools/testcart/sound.h"

namespace testcart::voices {

inline constexpr int32_t kLevelId = 10;       // its index in the level directory
inline constexpr int32_t kLevelCode = 20000;  // the key of its start point

inline constexpr std::array<float, 2> kPlayerStart = {700.0f, 650.0f};
inline constexpr std::array<float, 2> kLeaderAt = {600.0f, 450.0f};
inline constexpr std::array<float, 2> kMemberAt = {800.0f, 450.0f};
enum Slot : uint16_t { kSlotPlayer, kSlotLeader, kSlotMember, kSlotCount };
// Voice types of the group: the leader gets the text of a line said for it.
inline constexpr uint16_t kLeaderType = 103, kMemberType = 102;

// The cut-scene (its row's key is the leader's slot) and the times of its
// events, in frames from its start.
inline constexpr int32_t kCutsceneId = 130;
inline constexpr float kFirstLineAt = 5.0f, kCrowdAt = 20.0f, kMusicAt = 30.0f, kSecondLineAt = 70.0f;
inline constexpr float kLength = 150.0f;
inline constexpr int32_t kFirstLine = sound::kLines[0].id, kSecondLine = sound::kLines[2].id;
inline constexpr int32_t kMusicChange = sound::kFanfareTrack;

void add_voices_level(Cart& c);

}  // namespace testcart::voices
