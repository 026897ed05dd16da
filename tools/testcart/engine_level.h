// The engine's level: a level on the first level's ground whose picture uses
// what the first level leaves out: textured models (every texel format of
// the texture loader, one texture RNC-packed by method 2 and one animated),
// a backdrop around the camera and horizontal plane layers over the ground;
// and placement events of a type of its own whose handlers play music,
// sounds, ambience and lines, ask for cut-scenes and set the cut-scene
// player's words. What the tests need to know of it.
#pragma once

#include <array>
#include <cstdint>

#include "game/records/world/placement_event.h"
#include "tools/testcart/cart.h"

namespace testcart::engine {

inline constexpr int32_t kLevelId = 8;        // its index in the level directory
inline constexpr int32_t kLevelCode = 18000;  // the key of its start point

// The level's texture table (main entry 3), by index.
enum Texture : int32_t {
  kTexChecker,  // 32 x 32, 8-bit indices, 256 colours
  kTexStripes,  // 32 x 32, 4-bit indices into RGBA16 colours, two images and two palettes; RNC method 2
  kTexTiles,    // 16 x 16, 32-bit colours
  kTexCloud,    // 32 x 32, 4-bit indices into IA16 colours: a plane layer's
  kTexMist,     // 32 x 32, 8-bit indices: a plane layer's
  kTextureCount
};
inline constexpr uint8_t kStripesAnimStep = 8;  // frame_clock ticks per image of the animated stripes

// The textured props (the first level's door kind, closed) before the
// player's start, which faces -z (strafing right, +x, reaches the slope).
inline constexpr std::array<float, 2> kPlayerStart = {1400.0f, 650.0f};
inline constexpr std::array<float, 2> kCheckerAt = {1180.0f, 250.0f};
inline constexpr std::array<float, 2> kStripesAt = {1400.0f, 200.0f};
inline constexpr std::array<float, 2> kTilesAt = {1620.0f, 250.0f};
// Model instances of the props in the west cell: one on the level's grid
// (level units of 10), two drawn depth-sorted after the level's geometry.
inline constexpr float kLevelUnit = 10.0f;
inline constexpr std::array<float, 2> kGridPropAt = {1100.0f, 450.0f};
inline constexpr std::array<float, 2> kSortedPropsAt[2] = {{{1290.0f, 420.0f}}, {{1520.0f, 480.0f}}};
// One more instance high above the west cell, beyond every light's reach.
inline constexpr std::array<float, 2> kHighPropAt = {600.0f, 300.0f};
inline constexpr float kHighPropHeight = 2600.0f;
// A flickering light over the west cell's props (the game's flicker table
// is this level's).
inline constexpr std::array<float, 2> kFlickerAt = {900.0f, 650.0f};
// A spinning world item on the floor, left of the player's start: the
// first level's pickup box whose model morphs between two key frames, the
// box and the box stretched up, at the spin its descriptor gives.
inline constexpr std::array<float, 2> kSpinnerAt = {1330.0f, 340.0f};
inline constexpr uint16_t kSpinnerTypeId = 2603;
inline constexpr float kSpinnerRate = 0.05f;   // key frames per frame-step unit
inline constexpr int16_t kSpinnerStretch = 3;  // the second key's heights, times the first's
inline constexpr uint16_t kSpinnerPersistBit = 1;
// Entered through destination key 500 the level is a target level: its
// target (the first level's door kind under the targets' type id) stands
// beside the tiles; the HUD's meter shows its strength.
inline constexpr std::array<float, 2> kTargetAt = {1800.0f, 300.0f};
inline constexpr float kTargetShare = 0.25f;  // a target counts while above this share of its hit points
inline constexpr float kTargetMeterAt[2] = {24.0f, 200.0f};
// The meter's pictures: its frame (two frames, white and yellow, that
// blink) and its bar, drawn at the frame's place as wide as the targets'
// share left.
inline constexpr uint32_t kMeterWidth = 64, kMeterHeight = 12;
inline constexpr uint32_t kMeterBarRgba = 0xE02020FF;
// The first level's door kind drawn with its vertices lit where it stands
// (actor flag 0x8), before the tiles, out of the flickering light.
inline constexpr std::array<float, 2> kLitDoorAt = {1600.0f, 450.0f};
// The level's one point set, a loop of three points; the lit door's path
// starts on it, at its point nearest to the door (kRouteNearest).
inline constexpr std::array<float, 2> kRoutePoints[3] = {{{1900.0f, 450.0f}}, {{1620.0f, 470.0f}}, {{1300.0f, 700.0f}}};
inline constexpr uint8_t kLitDoorRoute = 0;
inline constexpr int16_t kRouteNearest = 1;
enum Slot : uint16_t { kSlotPlayer, kSlotChecker, kSlotStripes, kSlotTiles, kSlotTarget, kSlotLitDoor, kSlotCount };
inline constexpr uint16_t kCheckerTypeId = 2600, kStripesTypeId = 2601, kTilesTypeId = 2602;

// The backdrop: 128 x 32 texels a side, two tiles across, one down.
inline constexpr int32_t kBackdropWidth = 128, kBackdropHeight = 32;
inline constexpr uint8_t kBackdropCap[3] = {230, 150, 70};
inline constexpr uint8_t kBackdropSky[3] = {240, 130, 50};  // an evening sky over dark hills

// Plane layer kinds (the level's table): kind 0 names texture 0 and so is
// never activated; kinds 1 and 2 float above the eye, 3 and 4 below the
// ground. The floor area shows kinds 0 to 4; the slope shows none.
inline constexpr uint16_t kFloorPlaneKinds = 0x1F;
inline constexpr uint32_t kPlaneKindCount = 5;
inline constexpr float kPlaneHeights[kPlaneKindCount] = {500.0f, 420.0f, 650.0f, -60.0f, -20.0f};
inline constexpr float kPlaneFadeRate = 0.05f, kPlaneFadeMax = 1.0f;

// The events of the level's own type (handler table rows).
inline constexpr uint8_t kEventTypeEngine = 3;
enum EngineAction : uint8_t {
  kActionMusic,
  kActionSound,
  kActionAmbient,
  kActionVoice,
  kActionCutscene,
  kActionStartKey,
  kActionClearFlag,
  kActionCount
};
// Arriving on the slope plays the level's music, a sound, the ambience and
// a line, each through its actor and its plain handler; and sets the
// cut-scene player's start key and clears the checker's flag.
inline constexpr int32_t kMusicId = 13;
inline constexpr int32_t kAmbientId = 703;
inline constexpr uint16_t kStartKey = 18001;
inline constexpr uint32_t kClearedFlag = 0x100000;  // actor flags word bit the clear-flag handler takes away
// The slope's group of two events (its countdown starts at 2): both fire
// on arrival, the second after its delay through an event timer and with
// the level's message.
inline constexpr uint8_t kNopBit = 14;  // the clear-flag row's plain form does nothing
inline constexpr uint8_t kGroup = 1;
inline constexpr uint8_t kGroupBits[2] = {12, 13};
inline constexpr float kGroupDelay = 10.0f;  // frames of frame step 1
// The message table ends where the text pages' colours begin (0x800C1A90).
inline constexpr uint8_t kMessage = 30;
inline constexpr const char* kMessageText = "THE SLOPE";
// The events that fired in an earlier visit (their persistence bits set in
// the store): replayed at the level's start, handlers only.
inline constexpr uint8_t kReplayedBits[] = {20, 21, 22, 23};
inline constexpr uint16_t kRetireScene = game::world::kEventRetireScene;  // the first one's scene: creatures retire
inline constexpr uint8_t kFirstPlayBit = 1;                               // the slope's events take bits 1..

void add_engine_level(Cart& c);

}  // namespace testcart::engine
