// Target choice (0x0023EF40 actor_choose_target): the candidates a creature
// may take (players in range, its owner, a free kind-5 actor, healthy
// targets, rank markers), its wander points, and the passes that pick the
// nearest acceptable one: seen (and aimed at) in sight mode, reachable by a
// route in route mode. Distances are squared unless said otherwise.
#include "game/actor/geometry.h"
#include "game/actor/goal_records.h"
#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/player/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/collision/collision_records.h"
#include "game/records/math/vector.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/world/sym.h"
#include "lib/guest/numeric.h"

namespace game::actor {

using game::math::read_vec3;
using game::math::Vec3Value;
using game::math::write_vec3;
using game::player::Player;
using game::world::World;
using guest::call_guest;
using guest::Guest;
using guest::GuestFrame;
using namespace goal_fields;
using namespace goal_data;
using C = ActorStateController;

namespace {

constexpr int16_t kPlayerOutOfPlay = 1;  // Player::state
constexpr uint32_t kWorldModeRules = game::collision::edge_data::kWorldModeRules;
// Any of the low five bits of far_range_enable switches on the second, far player range in
// gather_kind12.
constexpr uint32_t kPlayerDescRangeBits = 0x1F;
constexpr uint32_t kDescAimTest = 0x8000;  // ActorDescriptor::flags14
constexpr uint32_t kAlertLevel = 3;
// A random draw is reduced modulo 60000 and divided by 10000, and a quotient of 1 means pause. A
// remainder of 14500 gives 1 and pauses, 9999 gives 0 and does not, so one remainder in six
// pauses.
constexpr uint32_t kPauseDraws = 60000, kPauseBand = 10000;
constexpr uint32_t kWanderTimerSpread = 240;

int32_t rank_of(const Guest& g, uint32_t rec) {
  return g.read(g.read(rec, Actor::descriptor), ActorDescriptor::sub_id);
}
float rand_lerp(Guest& g, float a, float b) { return call_guest<float>(g, sym::rand_lerp, a, b); }
uint32_t rand_next(Guest& g) { return call_guest<uint32_t>(g, sym::rand_next); }
// The slot indexes behaviour_slots::ids directly, so a caller holding a computed slot has to
// range-check it first, as gather_other does with mode.
uint8_t behaviour(const Guest& g, uint32_t c, uint32_t slot) { return g.read(c, behaviour_slots::ids[slot]); }

// Hit points above (or, with above false, not above) the maximum times share.
bool hit_points_above(const Guest& g, uint32_t rec, float share) {
  // The controller is read at a fixed offset inside the actor record, so rec must be an actor. The
  // comparison is strict: with a maximum of 100 and a share of 0.25, 25 points count as not above.
  const uint32_t rc = rec + Actor::controller;
  return static_cast<float>(g.read(rc, C::hit_points)) > static_cast<float>(g.read(rc, C::max_hit_points)) * share;
}

// One call's working storage and the actor it chooses for.
class Chooser {
 public:
  Chooser(Guest& g, uint32_t actor, uint32_t c, bool sight, bool route)
      : m_g(g),
        m_actor(actor),
        m_c(c),
        m_sight(sight),
        m_route(route),
        m_frame(g, 4 * kCandidateSlots + kCandidateSlots),
        m_list(m_frame.addr()),
        m_rejected(m_frame.addr(4 * kCandidateSlots)) {
    // Only the reject flags need clearing. List words are read below m_count alone, and add writes
    // each of those first.
    for (uint32_t i = 0; i < kCandidateSlots; i++) m_g.write_u8(m_rejected + i, 0);
  }

  uint32_t run();

 private:
  void add(uint32_t cand) {
    // A full list drops the candidate without telling the caller, so whatever is gathered first
    // keeps its slot.
    if (m_count >= kCandidateSlots) return;
    m_g.write_u32(m_list + 4 * m_count, cand);
    m_count++;
  }
  uint32_t candidate(uint32_t i) const { return m_g.u32(m_list + 4 * i); }
  bool rejected(uint32_t i) const { return m_g.u8(m_rejected + i) != 0; }
  void reject(uint32_t i) { m_g.write_u8(m_rejected + i, 1); }

  bool cursor_runs() const { return m_g.read(m_c, C::route_state) != 0; }
  // For an actor flagged as a player this is the controller's owner, handed to the nearest-player
  // search; for others the search gets 0.
  uint32_t own_player() const { return (m_g.read(m_actor, Actor::flags) & kActorPlayer) ? m_g.read(m_c, C::owner) : 0; }
  uint32_t nearest_player() {
    const Vec3Value p = record_position(m_g, m_actor);
    return call_guest<uint32_t>(m_g, sym::player_nearest_other, game::player::PlayerManager::base, p.x, p.y, p.z,
                                own_player());
  }
  bool in_play(uint32_t player) const { return m_g.read(player, Player::state) != kPlayerOutOfPlay; }
  // The player's distance, truncated, against a truncated range.
  bool within(uint32_t player, float range) {
    const Vec3Value p = record_position(m_g, m_actor);
    const float d2 = call_guest<float>(m_g, sym::actor_dist2_to_point, player, p.x, p.y, p.z);
    // Both sides lose their fraction and equality passes, so a distance of 10.9 is within a range
    // of 10.2 because 10 <= 10.
    return guest::f32_to_u32(call_guest<float>(m_g, sym::sqrtf, d2)) <= guest::f32_to_u32(range);
  }
  // Callers check that the handle is nonzero first. Zeroing it afterwards matters because later
  // steps take a nonzero handle to mean a live route.
  void free_route_handle() {
    call_guest(m_g, sym::mem_free, guest::unread, m_g.read(m_c, C::route_handle));
    m_g.write(m_c, C::route_handle, 0u);
  }

  void gather_kind12();
  void gather_other(int32_t mode);
  void wander(bool leashed, float low, float high, float push);
  uint32_t select();
  bool seen(uint32_t cand, float aim_range, float aim_half);
  void commit(uint32_t best);

  Guest& m_g;
  uint32_t m_actor, m_c;
  bool m_sight, m_route;
  // Must stay declared before m_list and m_rejected: members are initialised in declaration order,
  // and both addresses are taken from this frame.
  GuestFrame m_frame;
  uint32_t m_list, m_rejected;
  uint32_t m_count = 0;
  float m_aim_range = 0.0f, m_aim_half = 0.0f;
  // Set when gathering has already settled the answer. run then returns m_result at once, even if
  // it is 0, and skips both select and the home update.
  bool m_returned = false;
  uint32_t m_result = 0;
};

uint32_t Chooser::run() {
  // The defaults have to be loaded before gathering, since gather_other may replace the range with
  // one taken from a player's view.
  m_aim_range = kAimRange.get(m_g);
  m_aim_half = kAimHalfAngle.get(m_g);
  uint32_t best = 0;
  // A blocked call gathers nothing and leaves best at 0, but in route mode it still goes through
  // the clearing and home update below.
  const bool blocked = call_guest<uint32_t>(m_g, sym::cutscene_in_window) != 0 ||
                       (m_route && (m_g.read(m_c, C::flags) & kControllerNoHunting));
  if (!blocked) {
    const int32_t mode = call_guest<int32_t>(m_g, sym::actor_user_byte3_get, guest::unread, m_c);
    if (record_desc_kind(m_g, m_actor) == kDescCreature12)
      gather_kind12();
    else
      gather_other(mode);
    if (m_returned) return m_result;
    best = select();
  }
  // With no choice in route mode the goal is set to 0. Home point and home floor are then moved
  // together, because wander takes the floor's height at the home point, and leash tests measure
  // from the new home.
  if (m_route && best == 0) {
    actor_route_to_goal(m_g, m_actor, m_c, 0, 0);
    if (m_g.read(m_actor, Actor::type_id) != kTypeHomeless) {
      write_vec3(m_g, m_c + C::home_point.off, record_position(m_g, m_actor));
      m_g.write(m_c, C::home_floor, m_g.read(m_actor, Actor::floor));
    }
  }
  return best;
}

// Works in order: place a requested wander point, drop a weakened target, carry on with a live
// route if there is one, and only then list players, healthy targets and rank markers.
void Chooser::gather_kind12() {
  Guest& g = m_g;
  const uint32_t flags2 = g.read(m_c, C::creature_flags2);
  // The request is one-shot: its bit is cleared as the wandering bit is set, so the next call does
  // not draw another point.
  if (flags2 & kFlags2NewWander) {
    g.write(m_c, C::creature_flags2, (flags2 & ~kFlags2NewWander) | kFlags2Wandering);
    wander(false, kWander12Low.get(g), kWander12High.get(g), kWander12Push.get(g));
  }
  const uint32_t hunt = g.read(m_c, hunt_target);
  // A hunted target whose hit points are no longer above the drop share loses its route and its
  // place as hunt target. The handle is then 0, so the block below is skipped and a fresh search
  // follows.
  if (hunt != 0 && g.read(hunt, Actor::type_id) == kTypeTarget && !hit_points_above(g, hunt, kTargetDropShare.get(g)) &&
      g.read(m_c, C::route_handle) != 0) {
    free_route_handle();
    g.write(m_c, hunt_target, 0u);
  }
  if (m_route && g.read(m_c, C::route_handle) != 0) {
    const uint32_t current = g.read(m_c, hunt_target);
    if (current != 0) {
      actor_route_to_goal(g, m_actor, m_c, current, 1);
      m_returned = true;
      // Read again after the call, so the result is whatever hunt target the routing left in the
      // controller.
      m_result = g.read(m_c, hunt_target);
      return;
    }
    // A route without a hunt target is stale. Freeing it also reopens the rank window, so markers
    // are considered from rank 0 up to the reset limit again.
    free_route_handle();
    g.write(m_c, C::rank_limit, kRankLimitReset);
    g.write(m_c, C::rank_next, 0);
  }

  const uint32_t desc = g.read(m_actor, Actor::descriptor);
  const uint8_t b0 = behaviour(g, m_c, 0), b1 = behaviour(g, m_c, 1);
  bool player_added = false, marker_added = false;
  if (m_sight && b0 != kBehaviour11 && b0 != kBehaviour12 &&
      !(g.read(m_c, C::creature_flags2) & kFlags2NoSightSearch)) {
    const uint32_t player = nearest_player();
    if (player != 0 && in_play(player)) {
      // The far range is tried only when the normal one fails and the descriptor enables it.
      if (within(player, g.read(desc, ActorDescriptor::player_range)) ||
          ((g.read(desc, ActorDescriptor::far_range_enable) & kPlayerDescRangeBits) != 0 &&
           within(player, g.read(desc, ActorDescriptor::player_range_far)))) {
        add(player);
        player_added = true;
      }
    }
  }

  const bool rules_mode = static_cast<uint32_t>(g.read(World::base, World::destination_key)) == kWorldModeRules;
  if (rules_mode) {
    const uint32_t actors = g.read(World::base, World::actors);
    const int32_t n = g.read(World::base, World::actor_count);
    // The bound is on the whole list, so a player added above uses up one of the kMaxListedActors
    // places.
    for (int32_t i = 0; i < n && m_count < kMaxListedActors; i++) {
      const uint32_t a = actors + static_cast<uint32_t>(i) * Actor::size;
      if (record_desc_kind(g, a) == kDescCreature && g.read(a, Actor::type_id) == kTypeTarget &&
          hit_points_above(g, a, kTargetHuntShare.get(g)))
        add(a);
    }
  }

  const bool no_markers = cursor_runs() || rules_mode || (g.read(m_actor, Actor::flags) & kActorPooled) ||
                          b0 == kBehaviour17 || b0 == kBehaviour20 || b0 == kBehaviour11 || b0 == kBehaviour12 ||
                          g.read(m_actor, Actor::type_id) == kType2003 || b1 == kBehaviour17;
  if (!no_markers) {
    // The window is inclusive at both ends and is narrowed by commit. After a marker of rank 5 is
    // taken among ranks 3, 5 and 8, it is 3 to 5, so 8 no longer qualifies.
    const int32_t low = g.read(m_c, C::rank_next), high = g.read(m_c, C::rank_limit);
    for (uint32_t i = 0; i < World::kind13_actors.count; i++) {
      const uint32_t marker = g.read(World::base, World::kind13_actors[i]);
      if (marker == 0) continue;
      const int32_t rank = rank_of(g, marker);
      if (rank >= low && rank <= high) {
        add(marker);
        marker_added = true;
      }
    }
  }

  // Fallback to the nearest player, this time with no range or in-play test. Healthy targets
  // listed in rules mode do not count as a find here, so the player can join them.
  if (!marker_added && !player_added) {
    const bool skip = m_route && (cursor_runs() || b0 == kBehaviour17 || b1 == kBehaviour17);
    if (!skip) {
      const uint32_t player = nearest_player();
      if (player != 0) add(player);
    }
  }
}

// Takes one of three exclusive paths: chase lists a player in range and the owner, wander lists
// nobody and sets a pause or a point, and the rest list an idle actor, the owner and a player. On
// equal distance select keeps the earlier entry, so the order of the adds decides ties.
void Chooser::gather_other(int32_t mode) {
  Guest& g = m_g;
  const uint32_t desc = g.read(m_actor, Actor::descriptor);
  const uint32_t owner = g.read(m_c, C::owner);
  // The range test on mode must come first, as mode is used as the behaviour slot index.
  if (mode >= 0 && mode <= 2 && behaviour(g, m_c, static_cast<uint32_t>(mode)) == kBehaviourChase) {
    const uint32_t player = nearest_player();
    if (player != 0 && in_play(player) && within(player, g.read(desc, ActorDescriptor::float_40))) add(player);
    if (owner != 0) add(owner);
    return;
  }
  // Wandering starts only when the timer is exactly 0; while it holds another value the actor goes
  // on to the general search below.
  if (behaviour(g, m_c, 0) == kBehaviourWander && g.read(m_c, wander_timer) == 0.0f) {
    const uint16_t type = g.read(m_actor, Actor::type_id);
    const bool player_type = type >= kTypePlayerFirst && type <= kTypePlayerLast;
    // Player types short-circuit before the draw, so they use up no random number and go straight
    // to a wander point.
    if (!player_type && guest::mod_u32(rand_next(g), kPauseDraws) / kPauseBand == 1) {
      const float t = rand_lerp(g, kPauseLow.get(g), kPauseHigh.get(g));
      g.write(m_c, state11_timer, t);
      g.write(m_c, wander_timer, t);
      call_guest(g, sym::actor_set_state, m_actor, m_c, int32_t{kStateWanderPause});
    } else {
      wander(true, kWanderLowL.get(g), kWanderHighL.get(g), kWanderPushL.get(g));
    }
    return;
  }
  const uint32_t idle = call_guest<uint32_t>(g, sym::world_nearest_idle_actor, World::base, m_actor);
  if (idle != 0) add(idle);
  if (owner != 0) add(owner);
  const uint32_t player = nearest_player();
  if (player != 0 && in_play(player)) {
    add(player);
    const uint32_t view = g.read(player, Player::view);
    // Replaces the default aim range that select later passes to seen, so the aim test follows how
    // far this player's view reaches.
    if (view != 0) m_aim_range = g.read(view, game::screen::View::far_dist) - kViewAimBias.get(g);
  }
}

// Wander point variants W12 (leashed false) and WL.
void Chooser::wander(bool leashed, float low, float high, float push) {
  Guest& g = m_g;
  // Room for three vectors of three 4-byte floats: the trial point, the triangle centre and the
  // direction.
  GuestFrame frame(g, 12 + 12 + 12);
  const uint32_t p_at = frame.addr(), centre = frame.addr(12), dir = frame.addr(24);
  const Vec3Value own = record_position(g, m_actor);
  const Vec3Value home = read_vec3(g, m_c + C::home_point.off);
  uint32_t tri = 0;
  // Stops at the first trial point for which the region query finds a triangle. If every try
  // fails, the last point is still used, with floor 0.
  for (uint32_t attempt = 0; attempt < kWanderTries && tri == 0; attempt++) {
    float dx = rand_lerp(g, low, high);
    float dz = rand_lerp(g, low, high);
    // Pushes each offset away from zero so the point is not drawn too close on either axis. With a
    // push of 2, a draw of 3 becomes 5 and -3 becomes -5; a draw of 0 goes to the positive side.
    dx = dx < 0.0f ? dx - push : dx + push;
    dz = dz < 0.0f ? dz - push : dz + push;
    write_vec3(g, p_at, {own.x + dx, 0.0f, own.z + dz});
    call_guest<int32_t>(g, sym::vec3_clamp_length, p_at, kWanderMaxLength);
    if (leashed && call_guest<uint32_t>(g, sym::actor_leash_flag, m_actor) != 0) {
      const uint32_t home_floor = g.read(m_c, C::home_floor);
      const float y = home_floor != 0 ? call_guest<float>(g, sym::surface_height, home_floor, home.x, home.z) : 0.0f;
      g.write_f32(p_at + 4, y);
      const float l = call_guest<float>(g, sym::actor_leash_radius, m_actor);
      auto outside = [&] {
        const Vec3Value p = read_vec3(g, p_at);
        const float ddx = p.x - home.x, ddy = p.y - home.y, ddz = p.z - home.z;
        // The squared distance is truncated before the test and equality counts as outside. For a
        // radius of 5, 24.9 becomes 24 and is inside, while 25.0 is outside.
        return static_cast<float>(guest::f32_to_u32(ddx * ddx + ddy * ddy + ddz * ddz)) >= l * l;
      };
      uint32_t redraws = 0;
      while (outside()) {
        // Bounds the loop: once the redraws are used up and the point is still outside, home
        // itself is taken.
        if (redraws == goal_data::kLeashRedraws) {
          write_vec3(g, p_at, home);
          break;
        }
        const float reach = l * kLeashRetryScale.get(g);
        const float rx = rand_lerp(g, -reach, reach);
        const float rz = rand_lerp(g, -reach, reach);
        write_vec3(g, p_at, {own.x + rx, y, own.z + rz});
        redraws++;
      }
    }
    tri = call_guest<uint32_t>(g, sym::region_query, World::base, p_at);
  }
  if (tri != 0) {
    call_guest(g, sym::tri_centre_xz, tri, centre);
    // The radius is cut to a whole number, so 1.8 shifts the point by 1.
    const float r = static_cast<float>(guest::f32_to_s32(call_guest<float>(g, sym::actor_collision_radius, m_actor)));
    const Vec3Value c = read_vec3(g, centre);
    write_vec3(g, dir, {own.x - c.x, own.y - c.y, own.z - c.z});
    const float a = call_guest<float>(g, sym::vec3_yaw, dir);
    const float sx = r * call_guest<float>(g, sym::sinf, a);
    const float sz = r * call_guest<float>(g, sym::cosf, a);
    // dir runs from the centre to the actor, and subtracting along its yaw sets the point one
    // truncated radius off the triangle's centre.
    write_vec3(g, m_c + C::wander_point.off, {c.x - sx, c.y, c.z - sz});
  } else {
    write_vec3(g, m_c + C::wander_point.off, read_vec3(g, p_at));
  }
  g.write(m_c, C::wander_floor, tri);
  // Only the leashed variant restarts the timer, with 0 to 239 plus the base. gather_other draws
  // no new point until it is back at 0.
  if (leashed)
    g.write(m_c, wander_timer,
            static_cast<float>(guest::mod_u32(rand_next(g), kWanderTimerSpread)) + kWanderTimerBase.get(g));
}

// A blocked sight probe fails outright. For the two creature kinds whose descriptor asks for it, a
// failed aim test still counts as seen when boldness is nonzero, but without raising the alert.
// Otherwise success raises the alert at the candidate's position, so calling this has an effect
// even if a nearer candidate wins later.
bool Chooser::seen(uint32_t cand, float aim_range, float aim_half) {
  Guest& g = m_g;
  if (sight_probe(g, m_actor, cand) != 0) return false;
  const int32_t kind = record_desc_kind(g, m_actor);
  if (kind == kDescCreature || kind == kDescCreature12) {
    const uint32_t desc = g.read(m_actor, Actor::descriptor);
    if (g.read(desc, ActorDescriptor::flags14) & kDescAimTest) {
      if (call_guest<uint32_t>(g, sym::actor_aim_at_actor, m_actor, cand, aim_range, aim_half) == 0)
        return g.read(m_c, boldness) != 0;
    }
  }
  call_guest(g, sym::actor_alert_raise, guest::unread, m_c, cand + Actor::position.off, kAlertLevel);
  return true;
}

uint32_t Chooser::select() {
  Guest& g = m_g;
  const Vec3Value own = record_position(g, m_actor);
  const Vec3Value home = read_vec3(g, m_c + C::home_point.off);
  const bool timid = record_desc_kind(g, m_actor) == kDescCreature && g.read(m_c, boldness) == 0;
  uint32_t failed = 0;
  // Each pass picks one best candidate. In route mode a candidate with no route is rejected and
  // the pass repeats; every repeat uses up one entry, so the loop ends after at most m_count
  // failures.
  for (;;) {
    uint32_t best = 0;
    int32_t best_index = -1;
    float best_d = 0.0f;
    // Reloaded on each pass, because the scan below lowers this local copy in route mode.
    int32_t limit = g.read(m_c, C::rank_limit);
    for (uint32_t i = 0; i < m_count; i++) {
      if (rejected(i)) continue;
      const uint32_t cand = candidate(i);
      const float d = call_guest<float>(g, sym::actor_dist2_to_point, cand, own.x, own.y, own.z);
      const bool marker = record_desc_kind(g, cand) == kDescKind13;
      if (marker) {
        // Markers compete by rank, not distance. In route mode with a limit of 10, ranks 5, 3 and
        // 8 in list order go: 5 taken and limit 5, 3 taken and limit 3, 8 skipped. Equal ranks let
        // the later one win.
        if (rank_of(g, cand) > limit) continue;
      } else if (best != 0 && best_d <= d) {
        continue;
      }
      if (m_route) {
        if (marker) limit = rank_of(g, cand);
        // A creature with zero boldness rejects each candidate it reaches here, so in route mode
        // it ends with no choice and run moves its home.
        if (timid) {
          reject(i);
          continue;
        }
        if (call_guest<uint32_t>(g, sym::actor_leash_flag, m_actor) != 0) {
          const float l = call_guest<float>(g, sym::actor_leash_radius, m_actor);
          // Measured from home and not from the actor, in squared units and ignoring height. With
          // a radius of 10, a candidate at squared distance 100 is already rejected.
          if (call_guest<float>(g, sym::actor_dist2_xz, cand, home.x, guest::unread, home.z) >= l * l) {
            reject(i);
            continue;
          }
        }
      }
      if (m_sight && failed == 0) {
        // Skipping here does not set the reject flag. The sight test runs last because seen can
        // raise the alert, which should not happen for candidates already ruled out.
        if (marker || !seen(cand, m_aim_range, m_aim_half)) continue;
      }
      best = cand;
      best_index = static_cast<int32_t>(i);
      best_d = d;
    }
    // Without route mode the first pass is final, and 0 means nobody was acceptable.
    if (!m_route || best == 0) return best;
    if (actor_route_to_goal(g, m_actor, m_c, best, 0) == 0) {
      failed++;
      reject(static_cast<uint32_t>(best_index));
      continue;
    }
    commit(best);
    return best;
  }
}

// Runs only after a route to the choice was found. Markers and kTypeTarget actors get a second
// routing call with a final argument of 1; other choices, such as players, leave here unchanged.
void Chooser::commit(uint32_t best) {
  Guest& g = m_g;
  const bool marker = record_desc_kind(g, best) == kDescKind13;
  if (!marker && g.read(best, Actor::type_id) != kTypeTarget) return;
  const uint32_t hunt = g.read(m_c, hunt_target);
  // The old route belongs to a different hunt target, so it is freed before routing to the new
  // one.
  if (hunt != 0 && hunt != best && g.read(m_c, C::route_handle) != 0) free_route_handle();
  actor_route_to_goal(g, m_actor, m_c, best, 1);
  if (!marker) return;
  const int32_t rank = rank_of(g, best);
  // Finds the highest rank below the chosen one across the whole marker table, not just the
  // candidates. For ranks 2, 4 and 7 with 7 chosen, next ends at 4; with 2 chosen it stays 0.
  int32_t next = 0;
  for (uint32_t i = 0; i < World::kind13_actors.count; i++) {
    const uint32_t m = g.read(World::base, World::kind13_actors[i]);
    if (m == 0) continue;
    const int32_t r = rank_of(g, m);
    if (r < rank && r > next) next = r;
  }
  g.write(m_c, C::rank_limit, rank);
  g.write(m_c, C::rank_next, next);
}

}  // namespace

/// 0x0023EF40 actor_choose_target (also actor_move_collide): a0 actor, a1
/// controller, a2 sight mode, a3 route mode. The chosen actor, or 0; in
/// route mode with nothing chosen the actor's home moves to where it stands.
uint32_t actor_choose_target(Guest& g, uint32_t actor, uint32_t c, uint32_t sight_mode, uint32_t route_mode) {
  // The modes are independent and any nonzero word turns one on. With both off, select applies no
  // sight, leash or route test. The chooser's guest frame lasts until this function returns, which
  // covers the whole run.
  Chooser chooser(g, actor, c, sight_mode != 0, route_mode != 0);
  return chooser.run();
}
GUEST_ROUTINE(actor_choose_target);

}  // namespace game::actor
