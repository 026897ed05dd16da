// The game data's choices that the level's records and the data image's
// tables must agree on: descriptor kinds, placement-event types and actions,
// trigger masks, persistence bits and the end cut-scene.
#pragma once

#include <cstdint>

#include "game/records/actor/actor.h"
#include "tools/levelkit/blocks.h"
#include "tools/testcart/level.h"

namespace testcart::level {

// Descriptor kinds of the level's objects (each kind's set-up record is the
// data image's, tools/testcart/level_tables.cpp).
inline constexpr int32_t kDescKindDoor = game::actor::kDescKind0;       // the two-state gate
inline constexpr int32_t kDescKindScenery = game::actor::kDescSpawner;  // kind 3: no shape, never collides
inline constexpr int32_t kDescKindItem = game::actor::kDescItem;
inline constexpr int32_t kDescKindSwitch = game::actor::kDescKind13;
inline constexpr uint32_t kDescNeedsSpeaker = game::actor::kDescVoice;
inline constexpr uint32_t kDescActive = game::actor::kDescActiveInPlay;
inline constexpr uint32_t kCreatureCalmStart = 0x8000;  // descriptor +0x14: no alert when it is set up
inline constexpr uint32_t kDescAimedAt = 0x100;         // descriptor +0x14: an aimed weapon's marker may lock it
inline constexpr uint8_t kPlacementTrigger = 0x02;      // actor flag: in the World's trigger list

// Placement-event types (rows of the handler-table directory) and their actions.
// The plain type is 1, whose actions from 5 on a level start does not replay:
// the end request must not come back when the level starts again (the
// results and the level menu start it).
inline constexpr uint8_t kEventTypePlain = 1;
inline constexpr uint8_t kPlainActionNone = 0, kPlainActionEnd = 5;
inline constexpr uint8_t kEventTypeSwitch = 9;
inline constexpr uint8_t kSwitchActionOn = 0, kSwitchActionOff = 1, kSwitchActionTurnOff = 2;
inline constexpr uint8_t kEventTypeGate = 10;
inline constexpr uint8_t kGateActionClose = 0, kGateActionOpen = 1, kGateActionCloseStored = 2;

// Trigger masks the firing code passes.
inline constexpr uint32_t kPlayerArrives = kPlayerArrivesMask;  // a player's floor changes area
inline constexpr uint32_t kSwitchOn = 0x4000;                   // a switch enters its on state
inline constexpr uint32_t kTriggerFired = 0x20000;              // a trigger's entered state fires its events

// Category-3 persistence bits of the events.
inline constexpr uint8_t kPersistSwitchPressed = 0, kPersistDoorOpened = 1, kPersistExitReached = 2,
                         kPersistEndRequested = 3;

// The end of the level: the exit area's event starts cut-scene kEndCutscene,
// whose timed event triggers the id-linked event kEndRequestId.
inline constexpr uint16_t kEndCutscene = 2;
inline constexpr int32_t kEndRequestId = 900;
// The index of that event among the level's id-linked events.
uint32_t end_request_event_index();

// The creature's descriptor block (behaviour ids, evade chances, children).
void creature_descriptor(levelkit::Record& r);

}  // namespace testcart::level
