// The levels of the actor kinds (level directory indices 1 to 3), as their
// builder lays them out: what the tests need to know of them. They stand on
// the first level's ground (level.h): its floor, slope, ledge, wall and pool.
// The first of them follows the first level in the level order, and the
// second (the behaviour families' level) follows the first.
#pragma once

#include <array>
#include <cstdint>

#include "tools/testcart/combat.h"

namespace testcart::actors {

inline constexpr int32_t kLevelId = 1;
inline constexpr int32_t kLevelCode = 10100;  // episode 1, stage 2: the key of its start point
inline constexpr uint32_t kOrderIndex = 1;    // the first level's end moves the order here
// Its exit in the ledge's far corner, as the first level's, plays its own end cut-scene.
inline constexpr uint16_t kEndCutscene = 3;

// Where the player starts (x, z), facing -z as on the first level; what
// stands here is behind it, on the floor north of the start and east of the pool.
inline constexpr std::array<float, 2> kPlayerStart = {300.0f, 400.0f};

// The placements, in the order of the level's actor array: the player first.
enum Slot : uint16_t {
  kSlotPlayer,
  kSlotCreature,
  kSlotPlatform,
  kSlotSpawner,
  kSlotPickupSpawner,
  kSlotCrate,
  kSlotCount
};

// The creature of the first level's kind, out of sight of the start.
inline constexpr std::array<float, 2> kCreatureAt = {2300.0f, 1400.0f};
// A crate within the reach of the creature's strike at a player who stands
// before it (at kCreatureFaceOff): the strike breaks it.
inline constexpr std::array<float, 2> kCreatureFaceOff = {2050.0f, 1250.0f};
inline constexpr std::array<float, 2> kCrateAt = {2100.0f, 1180.0f};
// On the way there from the start, north of the pool's east side.
inline constexpr std::array<float, 2> kPastThePool = {1400.0f, 900.0f};
inline constexpr int16_t kCrateHitPoints = 5;
// A spawner that puts out the companion pickup behind the start.
inline constexpr std::array<float, 2> kPickupSpawnerAt = {500.0f, 700.0f};
inline constexpr std::array<float, 2> kPlatformAt = {200.0f, 1300.0f};
inline constexpr std::array<float, 2> kSpawnerAt = {1800.0f, 1300.0f};

// The platform: a box that rises kPlatformRise over kPlatformTrip frame
// steps, waits kPlatformWait at each end and comes back.
inline constexpr float kPlatformRise = 150.0f, kPlatformTrip = 60.0f, kPlatformWait = 30.0f;
inline constexpr float kPlatformHalfSize = 80.0f;
// The spawner: one creature, kSpawnerDelay frame steps after the level starts.
inline constexpr float kSpawnerDelay = 40.0f;

// Type ids of the kinds that the first level does not have.
inline constexpr uint16_t kPlatformTypeId = 2300, kSpawnerTypeId = 4005, kPickupSpawnerTypeId = 4006;
inline constexpr uint16_t kCrateTypeId = 2400;

// The companion the pickup gives: it orbits its player kCompanionOrbit
// away and absorbs the damage aimed at it up to its hit points.
inline constexpr uint8_t kCompanionBehaviour = 20;  // its behaviour id
inline constexpr int16_t kCompanionHitPoints = 300;
inline constexpr float kCompanionOrbit = 70.0f;

// The behaviour families' level: creatures whose behaviour ids pick their
// family's state tables.
namespace families {

inline constexpr int32_t kLevelId = 2;
inline constexpr int32_t kLevelCode = 10200;  // episode 1, stage 3
inline constexpr uint32_t kOrderIndex = 2;
inline constexpr std::array<float, 2> kPlayerStart = {300.0f, 400.0f};

enum Slot : uint16_t {
  kSlotPlayer,
  kSlotWanderer,
  kSlotBoss,
  kSlotDevice,
  kSlotFlyer,
  kSlotBumper,
  kSlotTurret,
  kSlotCharacterSpawner,
  kSlotWobblerSpawner,
  kSlotCount
};

// A follower without a leader: it turns into a wanderer at once.
inline constexpr std::array<float, 2> kWandererAt = {1300.0f, 250.0f};
inline constexpr uint8_t kBehaviourWanderer = 7, kBehaviourFollower = 8;

// The arena boss and its device, far from the start. The boss's table runs
// it round a loop of its states without a player near: hurt (43), charge
// (17), chase (4), home (55), resting at its start (56, the device on),
// regenerated (58, the device off), 57, 60 and back to 4.
inline constexpr std::array<float, 2> kBossAt = {2500.0f, 1500.0f};
inline constexpr std::array<float, 2> kDeviceAt = {2800.0f, 1500.0f};
inline constexpr uint8_t kBehaviourBoss = 21, kBehaviourDevice = 19;
inline constexpr uint16_t kBossTypeId = 2004;  // a type that comes back to its start point exactly

// A circling flyer within notice of the start: it chases the player (18,
// 4), bites when close (17), circles (7) on a point about it, flies (6).
inline constexpr std::array<float, 2> kFlyerAt = {700.0f, 750.0f};
inline constexpr uint8_t kBehaviourCircler = 18;
inline constexpr uint16_t kFlyerTypeId = 1006;

// A bumper out of notice of the start: it comes at a player who walks up
// to kBumperMeet (its touch hurts only while it has a velocity, which a walk
// on its clip's root does not give it).
inline constexpr std::array<float, 2> kBumperAt = {300.0f, 1500.0f};
inline constexpr std::array<float, 2> kBumperMeet = {300.0f, 950.0f};
inline constexpr uint8_t kBehaviourBumper = 16;

// A turret (kind 4) on a rail of kTurretRail along +x, which it patrols
// while nothing is in its view: out to the rail's end and back.
inline constexpr std::array<float, 2> kTurretAt = {800.0f, 150.0f};
inline constexpr float kTurretRail = 300.0f, kTurretRailSpeed = 5.0f;
inline constexpr uint16_t kTurretTypeId = 2500;

// A spawner of type 4022, whose children are collectables (type 1023) of
// the characters' behaviour (10): one idles, watches and walks to its walk
// point.
inline constexpr std::array<float, 2> kCharacterSpawnerAt = {700.0f, 300.0f};
inline constexpr uint16_t kCharacterSpawnerTypeId = 4022, kCharacterTypeId = 1023;
inline constexpr uint8_t kBehaviourCharacter = 10;

// A spawner of type 4010, whose children are of type 1002: one hovering
// wobbler, which waits (4), winds up (43) and rams (15), spinning as it goes.
inline constexpr std::array<float, 2> kWobblerSpawnerAt = {1000.0f, 650.0f};
inline constexpr uint16_t kWobblerSpawnerTypeId = 4010, kWobblerTypeId = 1002;
inline constexpr uint8_t kBehaviourWobbler = 15;

}  // namespace families

// The creatures' level: creatures whose states run the game's small
// state callbacks and animation selectors; each keeps to its place until a
// player comes near (their actions' ranges are short).
namespace creatures {

inline constexpr int32_t kLevelId = 3;
inline constexpr int32_t kLevelCode = 10300;  // episode 1, stage 4
inline constexpr uint32_t kOrderIndex = 3;
inline constexpr std::array<float, 2> kPlayerStart = {300.0f, 400.0f};

// The creatures' model: the first level's creature with more clips that
// move nothing (their ids are the ones the game's code tests).
inline constexpr int32_t kAnimLook = 4;            // stands and looks about
inline constexpr int32_t kAnimFlinchLight = 2000;  // a light flinch on the ground
inline constexpr int32_t kAnimLeap = 4400;         // a landing that may be held off
inline constexpr int32_t kAnimTaunt = 4500;
inline constexpr int32_t kAnimDodge = 8300;
inline constexpr int32_t kAnimCarry = 10000;  // the holder's lift and throw
inline constexpr uint16_t kGalleryTypeId = 1010, kGuardianTypeId = 1004;

enum Slot : uint16_t {
  kSlotPlayer,
  kSlotSkirmisher,
  kSlotBrute,
  kSlotSniper,
  kSlotAmphibian,
  kSlotLunger,
  kSlotGuardian,
  kSlotHatcher,
  kSlotCount
};

// The skirmisher: its actions 15 (within kSkirmishReach), 16 and 17 (at
// their preferred distances, give or take 40) and its dodges (9, 10).
inline constexpr std::array<float, 2> kSkirmisherAt = {300.0f, 1500.0f};
inline constexpr uint8_t kBehaviourSkirmisher = 1;
inline constexpr float kSkirmishReach = 120.0f, kSkirmishNear = 200.0f, kSkirmishFar = 300.0f;

// The brute: it approaches (18) a player within kBruteNotice and strikes
// (19) within kBruteReach.
inline constexpr std::array<float, 2> kBruteAt = {1700.0f, 1400.0f};
inline constexpr uint8_t kBehaviourBrute = 3;
inline constexpr float kBruteNotice = 400.0f, kBruteReach = 120.0f;

// The sniper: it aims (18) at a player within kSniperRange in front of it.
inline constexpr std::array<float, 2> kSniperAt = {2800.0f, 1500.0f};
inline constexpr uint8_t kBehaviourSniper = 6;
inline constexpr float kSniperRange = 500.0f;

// The amphibian: it walks, flies and swims (one behaviour in all three
// modes), east of the pool; it notices a player within kAmphibianNotice.
inline constexpr std::array<float, 2> kAmphibianAt = {1500.0f, 1300.0f};
inline constexpr uint8_t kBehaviourAmphibian = 4;
inline constexpr float kAmphibianNotice = 500.0f;

// The lunger: a swimmer in the pool's liquid that lunges (17) at prey within kLungeReach.
inline constexpr std::array<float, 2> kLungerAt = {800.0f, 1300.0f};
inline constexpr uint8_t kBehaviourLunger = 5;
inline constexpr float kLungeReach = 200.0f;

// The guardian (kind 12) stands beside the brute, in the reach of its strikes.
inline constexpr std::array<float, 2> kGuardianAt = {1760.0f, 1350.0f};
inline constexpr uint8_t kBehaviourGuardian = 13;
inline constexpr int16_t kGuardianHitPoints = 30;

// The hatcher (kind 12) spits kHatcherSpits model objects of type kSpitObject, one an attack:
// the shots' spark, which flies a few frames unseen.
inline constexpr std::array<float, 2> kHatcherAt = {2200.0f, 1700.0f};
inline constexpr uint8_t kBehaviourHatcher = 14;
inline constexpr int32_t kSpitObject = combat::kShotSpark;
inline constexpr int16_t kHatcherSpits = 3;

}  // namespace creatures

// The events' level: the level objects' placement-event actions, each
// fired once as the player arrives on the floor (the first frame of play):
// on this level's objects (their actor actions) and on the first actors'
// level's stored bits (their stored-state actions).
namespace events {

inline constexpr int32_t kLevelId = 7;
inline constexpr int32_t kLevelCode = 10700;  // reached by its start point only, not in the level order
inline constexpr std::array<float, 2> kPlayerStart = {300.0f, 400.0f};

enum Slot : uint16_t {
  kSlotPlayer,
  kSlotPlatformSent,    // switched on, brought into play, asked back and sent back
  kSlotPlatformOff,     // switched on, then off
  kSlotSpawnerOn,       // switched on: it puts out its pickup
  kSlotSpawnerOff,      // switched on, then off
  kSlotPropPlaying,     // removed, then shown playing kPropAnim
  kSlotPropShown,       // removed, then shown
  kSlotSwitch,          // turned off
  kSlotCrate,           // broken by an event
  kSlotRelay,           // a calm creature whose states hand it on by themselves (the creatures' relay)
  kSlotCarriable,       // shown and let loose at once, later shown and carried (by no one)
  kSlotCrateBroken,     // broken by an event, in play with its broken clip, throwing debris
  kSlotCrateShattered,  // shattered (state 2) by an event, likewise
  kSlotCount
};
inline constexpr std::array<std::array<float, 2>, kSlotCount> kAt = {{{300.0f, 400.0f},
                                                                      {200.0f, 1300.0f},
                                                                      {1800.0f, 1500.0f},
                                                                      {500.0f, 700.0f},
                                                                      {1800.0f, 1300.0f},
                                                                      {1000.0f, 650.0f},
                                                                      {1200.0f, 650.0f},
                                                                      {2300.0f, 1100.0f},
                                                                      {2100.0f, 1180.0f},
                                                                      {2000.0f, 600.0f},
                                                                      {700.0f, 500.0f},
                                                                      {2100.0f, 900.0f},
                                                                      {2300.0f, 900.0f}}};
inline constexpr uint16_t kPropTypeId = 2410, kCarriableTypeId = 2420;
// The carriable's second event waits this long (frame steps) after the first.
inline constexpr float kCarryDelay = 10.0f;
inline constexpr int32_t kPropAnim = 8;  // the door model's opening clip

// Placement-event types of the objects and their actions.
inline constexpr uint8_t kTypeObject = 11, kTypePlatform = 12, kTypeSpawner = 13, kTypeProp = 14;
// The object type's actions: a break for good, and two gates on the stored bit
// (while it is clear and the object rests in state 0: shown and into state 2, or state 1).
inline constexpr uint8_t kBreak = 0, kShowInto2 = 1, kShowInto1 = 2;
inline constexpr uint8_t kPlatformOn = 0, kPlatformOff = 1, kPlatformSendBack = 2, kPlatformAskBack = 3,
                         kPlatformActivate = 4;
inline constexpr uint8_t kSpawnerOn = 0, kSpawnerOff = 1;
inline constexpr uint8_t kPropRemove = 0, kPropShow = 1, kPropShowPlaying = 2;

// The first actors' level's stored actor bits the stored-state actions
// write: these are set by them ...
inline constexpr uint16_t kStoredPlatformOn = 20, kStoredSpawnerOn = 21, kStoredPropRemoved = 22, kStoredBroken = 23;
// ... and these (set before the level starts) cleared.
inline constexpr uint16_t kStoredPlatformOff = 30, kStoredSpawnerOff = 31, kStoredSwitchOff = 32,
                          kStoredGateClosed = 33;

}  // namespace events

}  // namespace testcart::actors
