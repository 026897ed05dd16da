// The multi-player games of the cartridge: the set-up menus, the side
// screen, the menus of a player out of play, the standings and the results,
// with the texts and constants they read. What the tests and the scripted
// sessions need to know of them.
#pragma once

#include <array>
#include <cstdint>

#include "game/records/frontend/mp_setup.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/menu_kit.h"

namespace testcart::multiplayer {

// Menus by descriptor address (the fixed ones are those the game's code names).
inline constexpr uint32_t kMultiMenu = game::frontend::mp_data::kMultiMenu;  // the main menu after a match too
inline constexpr uint32_t kSides = 0x00415858;  // the side screen, menu_cb_open_sub_004068EC opens it
inline constexpr uint32_t kShared = game::frontend::mp_data::kShared;  // the match start
inline constexpr uint32_t kOutOfPlay = 0x00416BD0;                     // a player out of play in a match
inline constexpr uint32_t kStandings = 0x00416DB0;                     // menu_cb_open_sub_00406918 opens it

// The multi-player menu's items from the top (the first is its caption).
inline constexpr int16_t kItemPlayers = 1, kItemArena = 2, kItemTime = 3, kItemScore = 4, kItemSides = 5,
                         kItemStart = 6;
// The shared menu's and the out-of-play menu's items.
inline constexpr int16_t kSharedGo = 1;
inline constexpr int16_t kOutRespawn = 1, kOutStandings = 2;
inline constexpr int16_t kStandingsBack = 1, kStandingsEnd = 2, kStandingsRestart = 3;

// A time limit choice counts in tens of seconds: game frames at 30 a second.
inline constexpr float kFramesPerTimeChoice = 300.0f;

// The arena (level directory index 6) on the first level's ground, with
// the first level's creature and nothing else: every arena choice plays it
// (level code 10400, which selects episode 1, stage 1), from four start
// points spread over the floor. The results' scene and stage are start
// points there too.
inline constexpr int32_t kArenaLevelId = 6;
inline constexpr int32_t kArenaCode = 10400;
inline constexpr int32_t kResultsScene = 650;
struct Place {
  int32_t key;
  std::array<float, 2> at;  // x, z on the floor (y is the floor's)
  float heading;
};
inline constexpr Place kStartPlaces[] = {
    {kArenaCode, {200.0f, 200.0f}, 0.0f},    {kArenaCode, {1300.0f, 200.0f}, 0.0f},
    {kArenaCode, {200.0f, 700.0f}, 0.0f},    {kArenaCode, {1300.0f, 700.0f}, 0.0f},
    {kResultsScene, {800.0f, 300.0f}, 0.0f}, {651, {700.0f, 500.0f}, 0.0f},
    {652, {900.0f, 500.0f}, 0.0f},           {653, {800.0f, 500.0f}, 0.0f},
    {654, {600.0f, 500.0f}, 0.0f},           {655, {1000.0f, 500.0f}, 0.0f},
};
// The placements of the arena's actor array: the player first.
enum ArenaSlot : uint16_t { kArenaPlayer, kArenaCreature, kArenaSlots };

// The results' cut-scenes (clear loser or not), in the arena: a still shot
// of the stage for a while.
inline constexpr int32_t kResultsCutscene = 300, kResultsCutsceneLoser = 301;
inline constexpr float kResultsShotFrames = 90.0f;

// The main menu's multi-player line, enabled with two controllers or more.
menu_kit::Item main_menu_item(Cart& c);

// The arena's level data, start points, cut-scenes and the results' stage
// descriptors (multiplayer_arena.cpp).
void add_arena(Cart& c);

}  // namespace testcart::multiplayer
