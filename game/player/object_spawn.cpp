// object_spawn (0x00253CB8): model objects from the level's type table, one
// group per ObjectType record of the id, every random value from the main
// generator in a fixed order.
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/floor_queries.h"
#include "game/records/behaviour/neighbour_records.h"
#include "game/records/game_state.h"
#include "game/records/kernel/list.h"
#include "game/records/player/object_data.h"
#include "game/records/player/object_records.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/weapon_table.h"
#include "game/render/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::player {

using actor::Actor;
using guest::call_guest;
using kernel::ListHeader;
using O = ObjectInstance;
using P = ObjectSpawnParams;
using CR = behaviour::collision::CollisionResult;
namespace od = object_data;

namespace {

constexpr uint32_t kMtx = 64;
// Types that look up their own floor and height in placement_mode when selector 2 falls back to
// kModeFloor.
constexpr int32_t kIdFloorSnapA = 2038, kIdFloorSnapB = 2096;
constexpr int32_t kIdSourceRun = 2058, kIdSourceHop = 2101;
constexpr uint16_t kIdBoomerang = 112, kIdMover103 = 103, kIdTrap = 2124, kIdClockOnly = 2119, kIdChime = 2121;
// These stick to an actor target without a further test. The two ids below also need a hit part
// index of 0 or more and a non-zero answer from their actor query.
constexpr uint16_t kIdStickAny[] = {2050, 2056, 2095};
constexpr uint16_t kIdStickDesc0080 = 2064, kIdStickDesc0200 = 2068;
constexpr int16_t kChimeSound = 513;
// For id 103 the clear mask is applied first and the set mask second. Both hold 0x10000000, so
// that bit ends up set and the only bit really lost is 0x40000.
constexpr uint32_t kMover103Clear = 0x10040000, kMover103Set = 0x10000000;
// The second value is the same bit as kMoverFollowSurface, so a trap laid by a player loses what
// kTypeMoverFlag2 gave it.
constexpr uint32_t kMoverFromTypeFlag1 = 0x100000, kMoverFromTypeFlag2 = 0x200000;
constexpr uint32_t kMoverFollowSurface = 0x200000;  // cleared for a trap laid by a player
constexpr uint32_t kNoNode = 0xFF;
constexpr uint32_t kKindZeroOwner = 0x80;  // owner word of a source record of kind 0

// Where the call keeps its records handed to guest routines.
struct Frame {
  // The slots are packed without gaps: a matrix takes 0x40 bytes, a vector 0x0C, the quaternion
  // 0x10 and an index 4, so pos ends at 0x1EC + 0x0C = 0x1F8, the frame size. Enlarging one slot
  // means moving all the later ones.
  static constexpr uint32_t result = 0x000;                   // scratch CollisionResult
  static constexpr uint32_t f = 0x0F0;                        // the group's frame matrix
  static constexpr uint32_t m = 0x130, m2 = 0x170;            // further matrices
  static constexpr uint32_t v = 0x1B0, w = 0x1BC, u = 0x1C8;  // vectors
  static constexpr uint32_t q = 0x1D4;                        // quaternion
  static constexpr uint32_t first = 0x1E4, last = 0x1E8;      // bsearch_int's indices
  static constexpr uint32_t pos = 0x1EC;                      // the position argument
  static constexpr uint32_t size = 0x1F8;
};
static_assert(Frame::result + CR::size <= Frame::f);

int32_t rand_next(Guest& g) { return call_guest<int32_t>(g, sym::rand_next); }
// Takes the guest address of the packed range, not the packed word. Each call goes to the random
// routine, so the order of r16 calls is part of the behaviour.
float r16(Guest& g, uint32_t packed_range) { return call_guest<float>(g, sym::rand_in_range16, g.u32(packed_range)); }

// base + rand_next() mod (range + 1) for a non-zero range.
// deviation: a range of -1 divides by zero on the console; the draw is made
// and nothing is added.
int32_t with_range(Guest& g, int32_t base, int32_t range) {
  // A zero range returns before the draw, so the generator does not advance. Otherwise the range
  // is inclusive: base 10, range 4 and a draw of 13 give 10 + 13 mod 5 = 13.
  if (range == 0) return base;
  const int32_t r = rand_next(g);
  return range + 1 == 0 ? base : base + guest::mod_s32(r, range + 1);
}

// The kind byte is tested first because the flags offset only means something in an Actor record.
bool is_player_actor(const Guest& g, uint32_t a) {
  return g.u8(a) == kRecordActor && (g.read(a, Actor::flags) & actor::kActorPlayer) != 0;
}
uint32_t owner_word(const Guest& g, uint32_t a) { return g.read(controller_of(a), actor::ActorStateController::owner); }

// The Player of a source when it is a player's actor with an owner, else 0.
// deviation: the game takes a plain actor for its own Player and reads and
// writes Player fields past its 872 bytes; such a source has no Player here.
uint32_t source_player(const Guest& g, uint32_t source) {
  if (source == 0 || !is_player_actor(g, source)) return 0;
  return owner_word(g, source);
}

// Returns the address of the view's camera matrix, or 0 as soon as one link (player flag, owner,
// view) is missing. It does not test the kind byte, so the caller must already know that the
// address is an actor.
uint32_t player_view_frame(const Guest& g, uint32_t a) {
  if ((g.read(a, Actor::flags) & actor::kActorPlayer) == 0) return 0;
  const uint32_t p = owner_word(g, a);
  const uint32_t view = p != 0 ? g.read(p, Player::view) : 0;
  return view != 0 ? view + game::screen::View::cam_to_world : 0;
}

// State of one object_spawn call, shared by all its records. The arguments are held by reference,
// so a floor or position rewritten for one record is seen by the later ones. The mode also carries
// over from record to record, and count and chime_played run over the whole call.
struct Call {
  SpawnArgs& a;
  uint32_t frame;
  uint32_t source = 0, owner = 0, player = 0;
  int32_t mode = 0;
  int32_t count = 0;
  bool chime_played = false;
};

// Step B.4: the placement mode of a record; false refuses it.
bool placement_mode(Guest& g, Call& c, int8_t selector, int32_t type_id) {
  // Selectors 0, 1, 5 and 6 fix the mode, while 2, 3 and 4 look at the caller's. A selector
  // outside 0 to 6 leaves c.mode alone, so the record inherits the mode of the one before it.
  switch (selector) {
    case 0: c.mode = kModeViewA; return true;
    case 1: c.mode = kModeFlat; return true;
    case 2:
      // The caller's mode is kept only if it is one of these three; any other value becomes
      // kModeFloor.
      if (c.a.mode == kModeFlat || c.a.mode == kModeFloor || c.a.mode == kModeCeiling) {
        c.mode = c.a.mode;
        return true;
      }
      c.mode = kModeFloor;
      if (type_id == kIdFloorSnapA || type_id == kIdFloorSnapB) {
        // region_query takes the position by guest address, hence the frame copy that object_spawn
        // filled in.
        const uint32_t pos = c.frame + Frame::pos;
        // Replaces the caller's floor for the rest of the call; the hook writes it back to the
        // caller's stack at the end.
        c.a.floor = call_guest<uint32_t>(g, sym::region_query, world::World::base, pos);
        const float h = call_guest<float>(g, sym::surface_height, c.a.floor, c.a.position[0], c.a.position[2]);
        c.a.position[1] = h + od::floor_snap_lift.get(g);
        // The guest copy must follow the new height as well: spawn_instance takes the instance
        // position from the arguments but computes the run and hop direction from the frame copy.
        g.write_f32(pos + 4, c.a.position[1]);
      }
      return true;
    // Refuses a negative caller mode, whereas selector 4 accepts it. The mode is stored even on a
    // refusal.
    case 3: c.mode = c.a.mode; return c.a.mode >= 0;
    case 4: c.mode = c.a.mode; return true;
    case 5: c.mode = kModeViewB; return true;
    case 6: c.mode = kModeFree; return true;
    default: return true;
  }
}

// Walks the active list that the record's instances would join and looks for the same owner with
// the same type record. The match is on the record's address, so two records of one type id do not
// block each other. The test runs once per record, before its group, so a count of 3 can still
// create three objects at once. Without an owner nothing is refused.
bool refused_by_owner(const Guest& g, const Call& c, uint32_t pool, uint32_t type, uint32_t params) {
  if ((g.read(type, ObjectType::flags) & kTypeOnePerOwner) == 0 || c.owner == 0) return false;
  const uint32_t list = pool + ObjectPool::active_list(g.read(params, P::list));
  for (uint32_t o = g.read(list, ListHeader::head); o != 0; o = g.read(o, O::link_next))
    if (g.read(o, O::owner) == c.owner && g.read(o, O::type) == type) return true;
  return false;
}

bool refused_by_distance(const Guest& g, const Call& c, uint32_t tflags) {
  // The offset stays zero when there is no player, so the squared distance is then 0 and is
  // compared with the limits like any other.
  float d[3] = {0.0f, 0.0f, 0.0f};
  if (c.player != 0)
    for (uint32_t i = 0; i < 3; i++) d[i] = c.a.position[i] - g.read(c.player, Actor::position[i]);
  // Squared distance, compared with squared limits, so no root is needed. The brackets fix the
  // order of the additions, which decides the float rounding.
  const float d2 = (d[0] * d[0] + d[1] * d[1]) + d[2] * d[2];
  // The near test wins if a type has both flags. A distance exactly on the limit is refused by
  // either test.
  if (tflags & kTypeNearPlayer) return !(d2 < od::near_player_d2.get(g));
  if (tflags & kTypeFarFromPlayer) return d2 <= od::far_player_d2.get(g);
  return false;
}

// Step B.6: the group's frame matrix; true when the instances are bound to an
// Actor parent.
bool group_frame(Guest& g, const Call& c, uint32_t tflags) {
  const uint32_t f = c.frame + Frame::f;
  if (tflags & kTypeAttachParent) {
    // The flag requires a valid parent, since its kind byte is read without a null test.
    const uint32_t parent = c.a.parent;
    const uint8_t kind = g.u8(parent);
    if (kind == kRecordObject) {
      // The parent's matrix slot is read just below, so a parent not yet transformed is brought up
      // to date first.
      if ((g.read(parent, O::flags) & kObjectTransformed) == 0) object_update_transform(g, parent);
      call_guest(g, sym::mtxf_from_fixed, f, object_matrix_slot(g, parent));
      const uint32_t ptype = g.read(parent, O::type);
      const float s =
          g.read(ptype, ObjectType::is_model) != 0 ? od::parent_model_scale.get(g) : od::parent_sprite_scale.get(g);
      call_guest(g, sym::mtx_prescale, f, s, s, s);
      // Takes off the same product that object_transform uses as the lift of such a type. With a
      // size of 20 and an overall scale of 2 the frame moves down by 40.
      if (g.read(ptype, ObjectType::flags) & kTypeLift)
        call_guest(g, sym::mtx_add_translation, f, 0.0f,
                   -(g.read(parent, O::size_xyz[1]) * g.read(parent, O::size_xyz[2])), 0.0f);
      return false;
    }
    // Only a widening in x and z is stored, with no position. The true result makes spawn_instance
    // set kObjectBoundToActor, and follow_carriers then places the object through the source's
    // frame on each transform.
    if (kind == kRecordActor) {
      const float k = od::actor_parent_scale.get(g);
      call_guest(g, sym::mtx_scaling, f, k, 1.0f, k);
      return true;
    }
    // Parents of other kinds give only their position, so the group does not turn with them.
    call_guest(g, sym::mtx_translation, f, g.read(parent, O::pos[0]), g.read(parent, O::pos[1]),
               g.read(parent, O::pos[2]));
    return false;
  }
  // Identity has priority over aim, and the caller's quaternion is used only when neither flag is
  // set.
  if (tflags & kTypeIdentity) {
    call_guest(g, sym::mtx_identity, f);
  } else if (tflags & kTypeAim) {
    const uint32_t q = c.frame + Frame::q;
    call_guest(g, sym::projectile_aim, q, c.source, c.a.position[0], c.a.position[1], c.a.position[2]);
    call_guest(g, sym::quat_to_mtx, q, f);
  } else {
    const uint32_t q = c.frame + Frame::q;
    // quat_to_mtx reads guest memory, so the host copy of the quaternion is stored in the frame
    // first.
    for (uint32_t i = 0; i < 4; i++) g.write_f32(q + 4 * i, c.a.quat[i]);
    call_guest(g, sym::quat_to_mtx, q, f);
  }
  return false;
}

void write_vec(Guest& g, uint32_t at, float x, float y, float z) {
  g.write_f32(at, x), g.write_f32(at + 4, y), g.write_f32(at + 8, z);
}

// The attach of ids 2050 .. 2068 to a hit actor; the velocity becomes the
// attach direction.
void attach_to_hit(Guest& g, const Call& c, uint32_t r, bool node_form) {
  const uint32_t target = g.read(r, O::target);
  // The part comes from the hit in kHomeResult, which must still be the one that led to this
  // spawn.
  const int32_t b = g.read(collision::kHomeResult, CR::part_index);
  const uint32_t bones = g.read(target, Actor::node_matrices);
  const uint32_t f = c.frame + Frame::m, inv = c.frame + Frame::m2, v = c.frame + Frame::v;
  g.copy(v, collision::kHomeResult + CR::velocity.off, 12);
  // deviation: an actor not posed this frame has no bone matrices (+0xB8 is
  // 0); the node attach takes the no-node form then.
  if (node_form && b >= 0 && bones != 0) {
    // Matrices lie 64 bytes apart, so part 3 is read at offset 192.
    call_guest(g, sym::mtxf_from_fixed, f, bones + kMtx * static_cast<uint32_t>(b));
    call_guest(g, sym::vec3_normalize, v);
    // The target becomes the object named by the hit, whose part index is stored as the node on
    // the next line.
    g.write(r, O::target, g.read(collision::kHomeResult, CR::object));
    // Stored as a signed byte and read back signed by follow_carriers, which uses a node only when
    // it is 0 or more.
    g.write(r, O::node, static_cast<int8_t>(b & 0xFF));
  } else {
    // Without a node the frame is the eye of the target's player if there is one, else the actor's
    // world matrix. carrier_frame in the transform makes the same choice, and the two must agree
    // or the object would jump after attaching.
    const uint32_t eye = player_view_frame(g, target);
    call_guest(g, sym::mtx_copy, f, eye != 0 ? eye : target + Actor::world_matrix.off);
    // Reads back as -1, which sends follow_carriers to the frame without a node.
    g.write_u8(r + O::node.off, kNoNode);
  }
  // The inverse takes the hit point and direction from world space into the carrier's own space.
  // follow_carriers applies the forward matrix on each transform, so the object keeps its place as
  // the carrier moves and turns. From here on vel holds a local direction of unit length, not a
  // speed.
  call_guest(g, sym::mtx_inverse_affine, inv, f);
  call_guest(g, sym::mtx_transform_point, inv, collision::kHomeResult + CR::object_position.off,
             r + O::attach_point.off);
  call_guest(g, sym::mtx_rotate_vector, inv, v, r + O::vel.off);
  call_guest(g, sym::vec3_normalize, r + O::vel.off);
  g.write(r, O::flags, g.read(r, O::flags) | kObjectSticks);
}

// Step C.24: the type id cases.
void type_id_case(Guest& g, Call& c, uint32_t r) {
  // Runs last in spawn_instance because its cases overwrite age, life, angles, velocity and
  // position that the general steps have already set.
  const uint16_t id = g.read(r, O::type_id);
  const uint32_t target = g.read(r, O::target);
  const bool target_actor = target != 0 && g.u8(target) == kRecordActor;
  const uint32_t p = source_player(g, c.source);
  if (id == kIdBoomerang) {
    g.write(r, O::angle[0], 0.0f);
    // With fewer than two players the angle is a constant; otherwise the view's heading is added
    // to a base. Without a player or view the randomly drawn angle stays.
    if (g.read(kernel::GameState::at(kernel::GameState::player_manager), PlayerManager::player_count) < 2) {
      g.write(r, O::angle[1], od::pitch_112_single.get(g));
    } else if (p != 0 && g.read(p, Player::view) != 0) {
      g.write(r, O::angle[1],
              od::pitch_112_base.get(g) + g.read(g.read(p, Player::view), game::screen::View::eye_heading));
    }
    // With a target the flight is tracked by progress and clock stamp from zero, and the launch
    // velocity is dropped.
    if (target != 0) {
      g.write(r, O::flight_progress, 0.0f);
      g.write(r, O::stamp, console_clock(g));
      write_vec(g, r + O::vel.off, 0.0f, 0.0f, 0.0f);
    }
    return;
  }
  for (uint16_t stick : kIdStickAny) {
    // One of these ids without an actor target runs through the loop and leaves the function
    // unchanged, flying on as an ordinary object.
    if (id != stick || !target_actor) continue;
    attach_to_hit(g, c, r, true);
    // Cancels any start delay held as a negative age. The life then becomes the frame rate itself,
    // so a rate of 30 gives a life of 30.
    g.write(r, O::age, 0.0f);
    g.write(r, O::life, static_cast<int16_t>(guest::f32_to_s32(g.read(r, O::frame_rate))));
    return;
  }
  if ((id == kIdStickDesc0080 || id == kIdStickDesc0200) && target_actor &&
      g.read(collision::kHomeResult, CR::part_index) >= 0) {
    const uint32_t query = id == kIdStickDesc0080 ? sym::actor_desc_bit14_0080 : sym::actor_desc_bit14_0200;
    // If the query answers 0 the object does not stick and keeps its normal motion.
    if (call_guest<int32_t>(g, query, target) != 0) attach_to_hit(g, c, r, true);
    return;
  }
  if (id == kIdClockOnly) {
    g.write(r, O::triggered, 0u);
    // The source is replaced by the owner word of its controller when that is set. This applies to
    // any actor source, not only to a player's.
    if (c.source != 0 && g.u8(c.source) == kRecordActor) {
      const uint32_t owner = owner_word(g, c.source);
      g.write(r, O::source, owner != 0 ? owner : c.source);
    }
    g.write(r, O::stamp, console_clock(g));
    return;
  }
  if (id == kIdChime) {
    // One sound per call, however many instances or records the id creates.
    if (c.chime_played) return;
    c.chime_played = true;
    call_guest(g, sym::sound_play_at, kChimeSound, g.read(r, O::pos[0]), g.read(r, O::pos[1]), g.read(r, O::pos[2]),
               r + O::pos.off, 0u);
    return;
  }
  if (id != kIdTrap) return;
  g.write(r, O::triggered, 0u);
  // Default for a trap not laid by a player, which gets only this, the cleared trigger and the two
  // stamps.
  g.write(r, O::trigger_time, od::trigger_time_2124.get(g));
  if (p != 0) {
    g.write(r, O::source, p);
    // The table entry holds a pointer to the weapon record, whose ammo index selects the player's
    // counter.
    const uint32_t weapon = g.u32(WeaponTable::entry(g.read(p, Player::weapon_in_hand)));
    const int16_t index = g.read(weapon, WeaponRecord::ammo_index);
    // Counters are 16 bits wide, so index 5 is read 10 bytes past the start. The trigger time
    // grows in proportion to that count.
    const int16_t ammo = g.s16(p + Player::ammo.off + 2u * static_cast<uint32_t>(static_cast<int32_t>(index)));
    g.write(r, O::trigger_time, static_cast<float>(ammo) * od::ammo_time_2124.get(g));
    // Lays the trap instead of throwing it: it loses the stick flag, counts as dropped, starts at
    // age 0 without delay and has no velocity.
    g.write(r, O::flags, (g.read(r, O::flags) & ~kObjectSticks) | kObjectDropped);
    g.write(r, O::age, 0.0f);
    g.write(r, O::mode, kModeFloor);
    // A factor times the frame rate: a factor of 2 at rate 30 would give a life of 60.
    g.write(r, O::life, static_cast<int16_t>(guest::f32_to_s32(od::life_2124.get(g) * g.read(r, O::frame_rate))));
    g.write(r, O::angle[0], od::roll_2124.get(g));
    g.write(r, O::dir[1], 0.0f);
    write_vec(g, r + O::vel.off, 0.0f, 0.0f, 0.0f);
    const uint32_t floor = g.read(p, Actor::floor);
    g.write(r, O::floor, floor);
    g.write(r, O::mover_flags, g.read(r, O::mover_flags) & ~kMoverFollowSurface);
    // The height test uses the position where the object was spawned; the player's position
    // replaces it only on the following line. Swapping the two steps would change which traps get
    // gravity.
    const float h = call_guest<float>(g, sym::surface_height, floor, g.read(r, O::pos[0]), g.read(r, O::pos[2]));
    g.write(r, O::mover_gravity, g.read(r, O::pos[1]) >= h ? od::gravity_2124.get(g) : 0.0f);
    g.copy(r + O::pos.off, p + Actor::position.off, 12);
    const float height = call_guest<float>(g, sym::actor_collision_height, p);
    // Raises the trap from the player's position by a share of the player's collision height.
    g.write(r, O::pos[1], g.read(r, O::pos[1]) + height * od::height_2124.get(g));
    g.write(p, Player::trap_set, 1);
  }
  // The clock is read once so that both stamps start equal.
  const uint64_t now = console_clock(g);
  g.write(r, O::stamp, now);
  g.write(r, O::sound_stamp, now);
}

// Steps C.11 and C.12: three (start, rate) pairs of PackedRanges, the starts
// drawn first.
void paired_ranges(Guest& g, uint32_t ranges, ArrayField<float, 3> start, ArrayField<float, 3> rate, uint32_t r) {
  // Each axis takes 8 bytes, start at +0 and rate at +4, so axis 2 uses offsets 16 and 20. Merging
  // the two loops would change which random value goes to which field.
  for (uint32_t i = 0; i < 3; i++) g.write(r, start[i], r16(g, ranges + 8 * i));
  for (uint32_t i = 0; i < 3; i++) g.write(r, rate[i], r16(g, ranges + 8 * i + 4));
}

// Step C.17: both colours through the same hue, whitening and darkening.
void colours(Guest& g, uint32_t r, uint32_t spec) {
  // A zero spread makes no draw, so the number of random values used depends on the type.
  int32_t h = 0, s = 0, v = 0;
  // The draw is centred on zero: a spread of 20 gives -10 to 9 for a non-negative draw.
  if (const int8_t e = g.read(spec, ObjectColourSpec::hue_spread); e != 0)
    h = static_cast<int8_t>(guest::mod_s32(rand_next(g), e) - e / 2);
  if (const int8_t e = g.read(spec, ObjectColourSpec::whiten); e != 0) s = guest::mod_s32(rand_next(g), e);
  if (const int8_t e = g.read(spec, ObjectColourSpec::darken); e != 0) v = guest::mod_s32(rand_next(g), e);
  // One set of three amounts serves both colours, so they shift together. Each step reads the
  // bytes left by the one before, so hue, whitening and darkening must stay in this order.
  auto chain = [&](ArrayField<uint8_t, 3> from, ArrayField<uint8_t, 3> to) {
    const uint32_t o0 = r + to[0].off, o1 = r + to[1].off, o2 = r + to[2].off;
    colour_rotate_hue(g, h, g.read(spec, from[0]), g.read(spec, from[1]), g.read(spec, from[2]), o0, o1, o2);
    colour_blend_to_max(g, static_cast<uint32_t>(s), g.u8(o0), g.u8(o1), g.u8(o2), o0, o1, o2);
    colour_darken(g, static_cast<uint32_t>(v), g.u8(o0), g.u8(o1), g.u8(o2), o0, o1, o2);
  };
  chain(ObjectColourSpec::colour1, O::colour1);
  chain(ObjectColourSpec::colour2, O::colour2);
}

// Steps C.1 to C.24 for one instance; false when the pool is exhausted.
bool spawn_instance(Guest& g, Call& c, uint32_t type, bool bound) {
  const uint32_t pool = c.a.pool, params = g.read(type, ObjectType::params);
  const uint32_t tflags = g.read(type, ObjectType::flags);
  const int32_t life = with_range(g, g.read(params, P::life), g.read(params, P::life_range));
  // A life of 0 makes no object but does not end the group. The draw has been used all the same.
  if (life == 0) return true;
  const uint32_t list = g.read(params, P::list);
  const uint32_t r = object_alloc(g, pool, list);
  // Ends this record's group only; object_spawn still goes on to the next record.
  if (r == 0) return false;
  c.count++;

  g.write(r, O::spawn_tag, od::spawn_tag.get(g));
  call_guest(g, sym::tex_handle_set_world, r + O::tex, static_cast<int32_t>(g.read(type, ObjectType::texture)));
  // Clears every byte from vel up to, but not including, attach_point. It has to stay ahead of the
  // writes below, or it would wipe those that fall in this span.
  g.fill(r + O::vel.off, 0, O::attach_point.off - O::vel.off);
  g.write(r, O::type, type);
  g.write(r, O::mode, static_cast<int8_t>(c.mode));
  g.write(r, O::type_id, static_cast<uint16_t>(c.a.type_id));
  g.write(r, O::source, c.source);
  g.write(r, O::owner, c.owner);
  // The counter is a guest word shared by the spawns given its address. The object keeps that
  // address, not the value.
  if (c.a.counter != 0) g.write_u32(c.a.counter, g.u32(c.a.counter) + 1);
  g.write(r, O::counter, c.a.counter);
  g.write(r, O::model_count, 0);
  g.write(r, O::target, c.a.target);
  g.write(r, O::draw_alpha, od::draw_alpha.get(g));
  g.write(r, O::flags, kObjectLive | c.a.flags | (bound ? kObjectBoundToActor : 0u));

  //! faithful: a negative delay is fixed; only a positive one is a random range.
  const int8_t delay = g.read(params, P::start_delay);
  // Age starts at or below zero and stands for the delay. A delay of -5 gives age -5; a delay of 5
  // with a draw of 13 gives -(13 mod 6) = -1. Zero makes no draw.
  if (delay < 0)
    g.write(r, O::age, static_cast<float>(delay));
  else
    g.write(r, O::age, -static_cast<float>(delay != 0 ? guest::mod_s32(rand_next(g), delay + 1) : 0));

  const uint32_t sway = g.read(type, ObjectType::sway);
  const float phase_k = od::sway_phase_factor.get(g), rate_k = od::sway_rate_factor.get(g);
  // Each line makes a draw, so the order phase, rate, amplitude for the first sway and then the
  // second must be kept. Amplitudes are stored unscaled with their sign, and display_sway acts
  // only on negative ones.
  g.write(r, O::sway_phase[0], r16(g, sway + SwayRanges::phase1) * phase_k);
  g.write(r, O::sway_rate[0], r16(g, sway + SwayRanges::rate1) * rate_k);
  g.write(r, O::sway_amp[0], r16(g, sway + SwayRanges::amp1));
  g.write(r, O::sway_phase[1], r16(g, sway + SwayRanges::phase2) * phase_k);
  g.write(r, O::sway_rate[1], r16(g, sway + SwayRanges::rate2) * rate_k);
  g.write(r, O::sway_amp[1], r16(g, sway + SwayRanges::amp2));

  // The start frame is drawn from 0 to life inclusive, using this instance's own life.
  g.write(r, O::frame_pos,
          (tflags & kTypeRandomFrame) ? static_cast<float>(guest::mod_s32(rand_next(g), life + 1)) : 0.0f);
  g.write(r, O::life, static_cast<int16_t>(life));
  g.write(r, O::frame_shown, 0);
  g.write(r, O::rand_frame, -1);
  g.write(r, O::frame_rate, static_cast<float>(g.read(params, P::frame_rate)));

  const uint32_t f = c.frame + Frame::f, v = c.frame + Frame::v, w = c.frame + Frame::w;
  const uint32_t dirs = g.read(type, ObjectType::directions);
  for (uint32_t i = 0; i < 3; i++) g.write_f32(v + 4 * i, r16(g, dirs + 4 * i));
  call_guest(g, sym::vec3_normalize, v);
  // A zero direction skips the transform, as the frame's translation would otherwise turn it into
  // a movement.
  if (g.f32(v) == 0.0f && g.f32(v + 4) == 0.0f && g.f32(v + 8) == 0.0f)
    write_vec(g, w, 0.0f, 0.0f, 0.0f);
  else
    call_guest(g, sym::mtx_transform_point, f, v, w);
  // Only dir takes the contact normal here. The velocity further down is still built from the
  // drawn direction in w.
  if (c.mode == kModeAlongDir) {
    g.copy(r + O::dir.off, collision::kHomeResult + CR::contact_normal.off, 12);
    call_guest(g, sym::vec3_normalize, r + O::dir.off);
  } else {
    g.copy(r + O::dir.off, w, 12);
  }

  paired_ranges(g, g.read(type, ObjectType::sizes), O::size_xyz, O::size_rate, r);
  paired_ranges(g, g.read(type, ObjectType::angles), O::angle, O::angle_rate, r);

  g.write(r, O::opacity, 0xFF);
  g.write(r, O::floor, c.a.floor);
  for (uint32_t i = 0; i < 3; i++) g.write(r, O::pos[i], c.a.position[i]);

  const uint32_t offsets = g.read(type, ObjectType::offsets), o = c.frame + Frame::u;
  for (uint32_t i = 0; i < 3; i++) g.write_f32(o + 4 * i, r16(g, offsets + 4 * i));
  // With a zero offset the object stays at the caller's position and floor.
  if (!(g.f32(o) == 0.0f && g.f32(o + 4) == 0.0f && g.f32(o + 8) == 0.0f)) {
    // The quaternion slot is free again, because group_frame needed it only while building the
    // matrix.
    const uint32_t pt = c.frame + Frame::q;
    call_guest(g, sym::mtx_transform_point, f, o, pt);
    // A parent frame carries its own position or, for an actor, leaves the offset local, so the
    // caller's position is added only for the other frames.
    if ((tflags & kTypeAttachParent) == 0)
      for (uint32_t i = 0; i < 3; i++) g.write_f32(pt + 4 * i, g.f32(pt + 4 * i) + c.a.position[i]);
    // With a floor the move goes through actor_place_at, which is handed the addresses of pos and
    // floor. Without one the point is copied as it is.
    if (g.read(r, O::floor) != 0)
      call_guest(g, sym::actor_place_at, r, g.f32(pt), g.f32(pt + 4), g.f32(pt + 8), r + O::pos.off, r + O::floor.off,
                 static_cast<int32_t>(g.read(type, ObjectType::mover_c)),
                 static_cast<int32_t>(g.read(type, ObjectType::mover_a)));
    else
      g.copy(r + O::pos.off, pt, 12);
  }
  // Both copies come after the placement, so they start from the final position. For an object
  // bound to an actor, attach_point is the local point that follow_carriers transforms.
  g.copy(r + O::prev_pos.off, r + O::pos.off, 12);
  g.copy(r + O::attach_point.off, r + O::pos.off, 12);

  const uint32_t motion = g.read(type, ObjectType::motion);
  // Drawn before the branch, so both ways of building the velocity use the same number of random
  // values.
  const float speed = r16(g, motion + MotionRanges::speed);
  if ((c.a.type_id == kIdSourceRun || c.a.type_id == kIdSourceHop) && c.source != 0) {
    const uint32_t u = c.frame + Frame::u;
    call_guest(g, sym::vec3_sub, u, c.frame + Frame::pos, c.source + Actor::position.off);
    // Height is dropped before normalizing, so the whole speed goes into the horizontal direction.
    g.write_f32(u + 4, 0.0f);
    call_guest(g, sym::vec3_normalize, u);
    const bool run = c.a.type_id == kIdSourceRun;
    call_guest(g, sym::vec3_scale, r + O::vel.off, u, speed * (run ? od::speed_2058 : od::speed_2101).get(g));
    // Set after the scaling, which writes all three components.
    g.write(r, O::vel[1], run ? 0.0f : od::lift_2101.get(g));
  } else {
    // deviation: without a source ids 2058 and 2101 would read guest 0 + 4;
    // they move like any other type.
    call_guest(g, sym::vec3_scale, r + O::vel.off, w, speed);
  }
  // Added before the launch scale below, so the caller's velocity is scaled too.
  if (tflags & kTypeAddVelocity)
    for (uint32_t i = 0; i < 3; i++) g.write(r, O::vel[i], g.read(r, O::vel[i]) + c.a.velocity[i]);

  colours(g, r, g.read(type, ObjectType::colours));

  // The level's template is copied whole first; the type's own values then replace parts of it, so
  // this must stay ahead of them.
  g.copy(r + O::mover, od::kLevelMover, od::kMoverBytes);
  g.write(r, O::mover_byte_b, g.read(type, ObjectType::mover_b));
  g.write(r, O::mover_byte_a, g.read(type, ObjectType::mover_a));
  g.write(r, O::mover_byte_c, g.read(type, ObjectType::mover_c));
  g.write(r, O::mover_gravity, r16(g, motion + MotionRanges::gravity));
  // Unlike the gravity above, these four are plain conversions and draw nothing.
  for (uint32_t i = 0; i < 4; i++)
    g.write(
        r, O::mover_floats[i],
        call_guest<float>(g, sym::hi16_to_float, static_cast<uint32_t>(g.read(motion, MotionRanges::mover_floats[i]))));
  // Starts from the flags in the copied template; the type can add its bits but not remove any.
  uint32_t mflags = g.read(r, O::mover_flags);
  if (tflags & kTypeMoverFlag1) mflags |= kMoverFromTypeFlag1;
  if (tflags & kTypeMoverFlag2) mflags |= kMoverFromTypeFlag2;
  if (c.a.type_id == kIdMover103) mflags = (mflags & ~kMover103Clear) | kMover103Set;
  g.write(r, O::mover_flags, mflags);

  if (g.read(params, P::draw_class) != kNotDrawn) object_draw_list_insert(g, pool, r);
  call_guest(g, sym::vec3_scale, r + O::vel.off, r + O::vel.off, od::launch_speed_scale.get(g));

  object_attach_resources(g, r, type);

  g.write(r, O::last_dist, 0.0f);
  // Recorded before type_id_case, so a trap moved to its player still remembers where it was
  // spawned.
  g.copy(r + O::spawn_pos.off, r + O::pos.off, 12);
  type_id_case(g, c, r);
  return true;
}

}  // namespace

/// 0x00253CB8 object_spawn: a0 pool, a1 parent, a2 source, a3 shared counter
/// or 0; stack +0x10 target, +0x14 type id, +0x18 velocity, +0x24 quaternion,
/// +0x34 position, +0x40 floor (may be rewritten), +0x44 mode, +0x48 flags.
/// v0 the number of objects created.
int32_t object_spawn(Guest& g, SpawnArgs& a) {
  // Returns before any draw, so a paused game does not disturb the random sequence.
  if (g.read(kernel::GameState::base, kernel::GameState::paused) != 0) return 0;
  guest::GuestFrame frame(g, Frame::size);
  // Collision results go to the scratch record while this object lives, so the queries made here
  // leave the hit in kHomeResult intact for attach_to_hit and for kModeAlongDir.
  ResultPointerSwap swap(g, frame.addr(Frame::result));
  Call c{a, frame.addr()};
  for (uint32_t i = 0; i < 3; i++) g.write_f32(c.frame + Frame::pos + 4 * i, a.position[i]);

  const uint32_t block = g.read(a.pool, ObjectPool::type_block);
  const uint32_t ids = call_guest<uint32_t>(g, sym::block_entry, block, 1);
  const int32_t n_ids = g.read(ids, ObjectTypeIds::count);
  // The ids must be sorted, with repeats side by side. The search gives the first and last index
  // of the run, and the same indices select the records: 4 and 6 mean three records.
  if (call_guest<int32_t>(g, sym::bsearch_int, ids + ObjectTypeIds::ids, n_ids, a.type_id, c.frame + Frame::first,
                          c.frame + Frame::last) == 0)
    return 0;
  const uint32_t records = call_guest<uint32_t>(g, sym::block_entry, block, 2) + kObjectTypeRecords;
  const int32_t first = g.s32(c.frame + Frame::first), last = g.s32(c.frame + Frame::last);

  // The first player in the play list is the one the distance tests measure from, whoever the
  // source is.
  c.player = g.read(PlayerManager::base, PlayerManager::play_head);
  if (a.source != 0) {
    const uint8_t kind = g.u8(a.source);
    // A source of kind 0 only supplies an owner. c.source stays 0, so the steps that need a source
    // are skipped.
    if (kind == 0) {
      c.owner = g.u32(a.source + kKindZeroOwner);
    } else if (kind == kRecordActor || kind == kRecordObject) {
      // Actors and objects are their own owner. Other kinds become a source without an owner, so
      // the limit of one per owner does not apply to them.
      c.owner = a.source;
      c.source = a.source;
    } else {
      c.source = a.source;
    }
  }
  // The mode of a first record with an unknown selector.
  c.mode = a.mode;

  for (int32_t j = first; j <= last; j++) {
    const uint32_t type = records + ObjectType::size * static_cast<uint32_t>(j);
    const uint32_t params = g.read(type, ObjectType::params);
    const uint32_t tflags = g.read(type, ObjectType::flags);
    // All three checks run even after a refusal, because placement_mode also sets the mode and may
    // move the floor for later records. The distance is measured before this record's own floor
    // snap.
    bool allowed = !refused_by_owner(g, c, a.pool, type, params);
    if (refused_by_distance(g, c, tflags)) allowed = false;
    if (!placement_mode(g, c, g.read(params, P::selector), a.type_id)) allowed = false;
    const int8_t chance = g.read(params, P::chance);
    // Chance is in percent: 25 passes when the value from 1 to 1000 is at most 250. The draw comes
    // before the refusal is acted on, so a refused record uses up the same random value. Only a
    // chance of exactly 100 skips it.
    if (chance != 100 && guest::mod_s32(rand_next(g), 1000) + 1 > 10 * chance) continue;
    if (!allowed) continue;
    // Built once and shared by the whole group, so the instances differ only by their own draws.
    const bool bound = group_frame(g, c, tflags);
    const int32_t n = with_range(g, g.read(params, P::count), g.read(params, P::count_range));
    for (int32_t k = 0; k < n; k++)
      if (!spawn_instance(g, c, type, bound)) break;
  }
  return c.count;
}

void object_spawn(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  auto word = [&](int k) { return g.stack_arg(k); };
  // Argument k lies 4k bytes above the stack pointer, so the position at word 13 is the +0x34 of
  // the signature.
  auto slot = [&](int k) { return g.sp() + 4u * static_cast<uint32_t>(k); };
  auto fword = [&](int k) { return g.f32(slot(k)); };
  SpawnArgs a;
  a.pool = g.a0(), a.parent = g.a1(), a.source = g.a2(), a.counter = g.a3();
  a.target = word(4);
  a.type_id = static_cast<int32_t>(word(5));
  for (int i = 0; i < 3; i++) a.velocity[i] = fword(6 + i);
  for (int i = 0; i < 4; i++) a.quat[i] = fword(9 + i);
  for (int i = 0; i < 3; i++) a.position[i] = fword(13 + i);
  a.floor = word(16);
  a.mode = static_cast<int32_t>(word(17));
  a.flags = word(18);
  a.word = word(19);
  const int32_t n = object_spawn(g, a);
  g.write_u32(slot(16), a.floor);  // the floor argument is passed back
  g.set_v0(static_cast<uint32_t>(n));
}
GUEST_HOOK(object_spawn);

}  // namespace game::player
