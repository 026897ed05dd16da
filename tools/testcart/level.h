// The test cartridge's one level, as its builder lays it out: what the tests
// and the scripted session need to know of it (where things are, which ids
// and types they carry). The level is built from the game's formats by
// add_level (cart.h); everything here is the builder's own choice.
//
// Seen from above, x to the right and z up the page, in world units (one
// resource unit each):
//
//   z 1800 +-----------------------------------------------------------+
//          |  floor (y 0)          pool          |                      |
//   z 1600 |                  +------------+     |   creature           |
//          |                  |  liquid,   |     |                      |
//          |   start          |  floor -200|     |                      |
//   z 1000 |                  +------------+     |  switch   door       |
//   z  850 |.......................................wall (steep, 0..200)..|
//   z  800 |  floor              | slope 0 -> 200 | ledge (y 200)  |exit|  |
//          |                     |                |                +----+  |
//   z    0 +---------------------+----------------+---------------------+
//          x 0                 1600             2400                  3200
#pragma once

#include <array>
#include <cstdint>

namespace testcart::level {

inline constexpr int32_t kLevelId = 0;         // its index in the level directory
inline constexpr int32_t kLevelCode = 10000;   // episode 1, stage 1: the key of its start points
inline constexpr int32_t kMenuSceneKey = 100;  // the main menu's scene: a start point in this level
// The results', options' and text pages' scene: without a start point its
// transition would start the directory's last level, whichever that is.
inline constexpr int32_t kScreensSceneKey = 200;

// The collision mesh: a height field over these grid lines, two triangles a square.
inline constexpr std::array<int32_t, 17> kGridX = {0,    200,  400,  600,  800,  1000, 1200, 1400, 1600,
                                                   1800, 2000, 2200, 2400, 2600, 2800, 3000, 3200};
inline constexpr std::array<int32_t, 11> kGridZ = {0, 200, 400, 600, 800, 850, 1000, 1200, 1400, 1600, 1800};
inline constexpr int32_t kSlopeStartX = 1600, kLedgeStartX = 2400;  // the slope rises between them
inline constexpr int32_t kLedgeHeight = 200;
inline constexpr int32_t kLedgeEndZ = 800, kWallEndZ = 850;  // the steep drop from the ledge and slope
inline constexpr int32_t kPoolMinX = 400, kPoolMaxX = 1200, kPoolMinZ = 1000, kPoolMaxZ = 1600;
inline constexpr int32_t kPoolFloor = -200;  // the pool's inner grid points; its rim is at 0
inline constexpr float kLiquidLevel = -40.0f;
inline constexpr int32_t kExitMinX = 3000, kExitMaxZ = 200;  // on the ledge, in its far corner

// The cells: the grid's columns split the level in x (west, east), one row.
inline constexpr uint32_t kCellColumns = 2;

// Areas (AreaRecord index of each triangle).
enum Area : uint16_t { kAreaFloor, kAreaSlope, kAreaLedge, kAreaWall, kAreaPool, kAreaExit, kAreaCount };

// Floor height of the height field at a grid point (world units).
int32_t grid_height(int32_t x, int32_t z);
// Index of the collision triangle whose floor lies under (x, z).
uint16_t floor_triangle(float x, float z);

// Where the actors stand (x, z; y is the floor's).
inline constexpr std::array<float, 2> kPlayerStart = {300.0f, 400.0f};
inline constexpr float kPlayerHeading = 0.0f;  // start-point heading, radians
inline constexpr std::array<float, 2> kCreatureAt = {2250.0f, 1500.0f};
inline constexpr std::array<float, 2> kSwitchAt = {2300.0f, 1100.0f};
inline constexpr std::array<float, 2> kDoorAt = {2750.0f, 1100.0f};
inline constexpr std::array<float, 2> kPickupAt = {1400.0f, 1150.0f};

// Actor type ids (the World's type-id table, in type-index order) and the
// descriptor (placement type) index of each kind of placement.
enum TypeIndex : uint16_t {
  kTypePlayer,
  kTypeHeldItem,
  kTypeCreature,
  kTypeSwitch,
  kTypeDoor,
  kTypeTrigger,
  kTypePickup,
  kTypeSceneryWest,
  kTypeSceneryEast,
  kTypeCount
};
inline constexpr std::array<uint16_t, kTypeCount> kTypeIds = {101, 150, 1001, 2100, 2101, 2102, 5102, 3000, 3001};
enum DescriptorIndex : uint16_t {
  kDescPlayer,
  kDescCreature,
  kDescSwitch,
  kDescDoor,
  kDescTrigger,
  kDescScenery,
  kDescPickup,
  kDescCount
};
// Animation ids the clips of the actor models carry (the player's are the
// ids its states and moves ask for).
enum AnimId : int32_t {
  kAnimIdle = 1,
  kAnimCreatureWalk = 2,
  kAnimCreatureRun = 3,
  kAnimCreatureAttack = 6,
  kAnimCreatureHurt = 7,
  kAnimOpen = 8,
  kAnimClose = 9,
  kAnimOn = 10,
  kAnimOff = 11,
  kAnimPlayerSwimIdle = 20,
  kAnimPlayerWalk = 2010,
  kAnimPlayerWalkBack = 2015,
  kAnimPlayerLand = 2040,
  kAnimPlayerSwim = 2210,
  kAnimPlayerSwimBack = 2215,
  kAnimPlayerStroke = 4420
};

// The HUD's pictures and their layout (screen pixels; y of the gauges and
// the icon from the View's bottom).
inline constexpr uint32_t kGaugeWidth = 64, kGaugeHeight = 8, kBonusHeight = 4;
inline constexpr uint32_t kPortraitSize = 16, kPortraits = 4;
inline constexpr uint32_t kHealthColour = 0x30E030FF, kPowerUpColour = 0xFFE000FF, kBonusColour = 0x3C8CFFFF;
inline constexpr uint32_t kPortraitColour = 0xE03C3CFF, kHandsColour = 0xF0B080FF;  // character 0's, the fist's
inline constexpr float kHudMargin = 16.0f, kHudSlide = 48.0f;
inline constexpr float kGaugeY = -24.0f, kBonusLift = 8.0f, kIconX = 280.0f, kIconY = -28.0f;

// The creature's strike: the message its attack clip sends, the hit's
// reach and the hit points it takes.
inline constexpr uint16_t kMessageStrike = 20;  // the table holds ids 0 to 37
inline constexpr int16_t kStrikeRange = 150, kStrikeDamage = 10;

// The mask a player's arrival in an area fires the area's events with.
inline constexpr uint32_t kPlayerArrivesMask = 0x1;

// The placements, in the order of the level's actor array: the player first.
enum Slot : uint16_t { kSlotPlayer, kSlotCreature, kSlotSwitch, kSlotDoor, kSlotTrigger, kSlotCount };

// The scripted play of the level, from its start: the pad held step by
// step. Frames are game frames at a frame step of 1 (two retraces each).
// The player keeps its start heading (facing -z) and moves by the C buttons
// of the UP-TILT layout: C-up forward (-z), C-down back (+z), C-right
// strafes to +x, C-left to -x; R jumps.
struct PadStep {
  uint16_t buttons;  // console button bits
  int8_t stick_x, stick_y;
  uint16_t frames;
};
inline constexpr uint16_t kPadCRight = 0x0001, kPadCLeft = 0x0002, kPadCDown = 0x0004, kPadCUp = 0x0008;
inline constexpr uint16_t kPadR = 0x0010;

// Where the play stands once the first `after` steps are done: the player
// within `tolerance` of (x, y, z), its hit points within [health_min,
// health_max], its bonus count within [bonus_min, bonus_max] (the bonus
// takes a hit before the hit points do).
struct Checkpoint {
  const char* what;
  uint16_t after;
  float x, y, z, tolerance;
  int16_t health_min, health_max;
  int16_t bonus_min, bonus_max;
};

inline constexpr PadStep kRoute[] = {
    {0, 0, 0, 10},                  // 0: stand at the start
    {kPadCRight, 0, 0, 207},        // 1: walk along the floor toward the slope
    {kPadCRight | kPadR, 0, 0, 4},  // 2: jump from the floor ...
    {kPadCRight, 0, 0, 60},         // 3: ... onto the slope and up it
    {0, 0, 0, 10},                  // 4: stand on the slope
    {kPadCLeft, 0, 0, 167},         // 5: back down to the floor, in line with the pool
    {kPadCDown, 0, 0, 105},         // 6: into the pool, down its side into the liquid
    {0, 0, 0, 30},                  // 7: float
    {kPadCRight, 0, 0, 120},        // 8: swim to its east side, climb out, walk over the pickup
    {0, 0, 0, 20},                  // 9: stand beyond the pickup
    {kPadCRight, 0, 0, 165},        // 10: along the row to the switch, pressed in passing (the door opens);
                                    //     the creature notices the player and comes after it
    {kPadCRight, 0, 0, 100},        // 11: through the open door
    {0, 0, 0, 20},                  // 12: stand beyond it
    {kPadCLeft, 0, 0, 290},         // 13: back west along the row past the creature, which strikes, to the slope's foot
    {0, 0, 0, 10},                  // 14
    {kPadCDown, 0, 0, 130},         // 15: north to the level's edge, which holds the player there
    {0, 0, 0, 20},                  // 16: stand against it, looking back over the level
    {kPadCUp, 0, 0, 92},            // 17: south again, back to the row
    {0, 0, 0, 10},                  // 18
    {kPadCUp, 0, 0, 95},            // 19: south over the floor to the slope's row
    {0, 0, 0, 10},                  // 20
    {kPadCRight, 0, 0, 270},        // 21: up the slope and along the ledge
    {0, 0, 0, 10},                  // 22
    {kPadCUp, 0, 0, 50},            // 23: into the exit: its end cut-scene holds the player
    {0, 0, 0, 30},                  // 24: the cut-scene ends the level
};

inline constexpr Checkpoint kCheckpoints[] = {
    {"at the start", 1, kPlayerStart[0], 0.0f, kPlayerStart[1], 5.0f, 100, 100, 0, 0},
    {"on the slope", 5, 1900.0f, 75.0f, 400.0f, 30.0f, 100, 100, 0, 0},
    {"in the pool's liquid", 8, 920.0f, -130.0f, 1130.0f, 40.0f, 100, 100, 0, 0},
    {"out of the pool beyond the pickup", 10, 1395.0f, 0.0f, 1130.0f, 40.0f, 100, 100, 25, 25},
    {"beyond the open door", 13, 2940.0f, 0.0f, 1130.0f, 60.0f, 75, 100, 0, 25},
    {"struck by the creature on the way back", 15, 1475.0f, 0.0f, 1070.0f, 60.0f, 50, 95, 0, 10},
    {"at the level's north edge", 17, 1475.0f, 0.0f, 1795.0f, 10.0f, 50, 95, 0, 10},
    {"back at the floor's east end", 21, 1475.0f, 0.0f, 320.0f, 60.0f, 50, 95, 0, 10},
    {"on the ledge", 23, 3060.0f, 200.0f, 320.0f, 60.0f, 50, 95, 0, 10},
    {"in the exit", 25, 3060.0f, 200.0f, 190.0f, 30.0f, 50, 95, 0, 10},
};

}  // namespace testcart::level
