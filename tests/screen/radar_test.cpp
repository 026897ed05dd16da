// The players' radars: blips on the map, the dial and arrow matrices, the
// choice of blips, and the radar's draw.
#include <cstring>

#include "game/math/sym.h"
#include "game/math/vector.h"
#include "game/records/actor/actor.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/kernel/display_list.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/world/world.h"
#include "game/render/sym.h"
#include "game/screen/indicator.h"
#include "game/screen/matrix_pool.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "tests/math/support/data_image.h"
#include "tests/screen/support/draw2d_test.h"
#include "tests/screen/support/render_mode_fakes.h"

namespace {

using screentest::Cmd;
using screentest::typed_fake;
using namespace game::screen;
using game::actor::Actor;
using game::actor::ActorDescriptor;
using game::player::Player;
using game::world::World;
namespace id = indicator_data;

constexpr uint32_t kInd = 0x80260000;
constexpr uint32_t kView = 0x80250000;
constexpr uint32_t kScratch = 0x80258000;
// A blip needs both flags. The arrow's target is judged differently, by the model flag alone.
constexpr uint32_t kBlipFlags = game::actor::kActorModelKnown | game::actor::kActorActive;
// When this is set the radar shows the other players in place of level actors, and the bezel and
// arrow are left out.
constexpr Global<uint8_t> kShowPlayers =
    guest::global(game::behaviour::GameOptions::base, game::behaviour::GameOptions::play_style);

// The radar scene on the guest, fakes and 2D services of the fixture
// holding it: the data image the radar reads, its View and indicator, the
// local player, and builders of blips and players.
struct RadarScene {
  // Keeps references only, so the fixture that owns the guest, fakes and services has to live
  // longer than the scene. Nothing is written until set_up().
  RadarScene(guest::Guest& guest, tftest::Fakes& fakes, screentest::Draw2dServices& services)
      : g(guest), m_fakes(fakes), m_services(services) {}
  void set_up() {
    screentest::fake_cached_render_modes(m_fakes);
    // The guest's sine, arccosine, matrix and normalise routines read tables and constants from
    // memory. They have to be there before the first update.
    mathtest::write_trig_data(g);
    mathtest::write_acos_data(g);
    mathtest::write_matrix_units(g);
    g.write_f32(game::math::vector_data::kUnitLength, 1.0f);
    // The radar's tuning constants are given small round values that mostly differ, so that one
    // used in place of another changes the expected matrices.
    for (const auto& [at, v] : std::initializer_list<std::pair<Global<float>, float>>{{id::facing_offset, 0.25f},
                                                                                      {id::dial_offset_y, 3.0f},
                                                                                      {id::dial_offset_x, 4.0f},
                                                                                      {id::depth_scale, 2.0f},
                                                                                      {id::dial_lift, 5.0f},
                                                                                      {id::arrow_radius, 20.0f},
                                                                                      {id::env_alpha_factor, 0.5f}})
      g.write_f32(at.addr, v);
    // The last two values are squares: actors are seen within 100 units and plotted within 30
    // texels of the centre. Players get half the scale and twice the range, 200 units.
    blip_scale(id::kActorBlips, 1.0f, 0.0f, 10000.0f, 900.0f);
    blip_scale(id::kPlayerBlips, 0.5f, 0.0f, 40000.0f, 900.0f);
    game::kernel::words::mode_frame_count.set(g, 4);  // kind 1 shown

    // With a depth scale of 2 these give 2 / 1.5 across and 2 / 2 = 1 down, the factors used in
    // the matrix tests.
    g.write(kView, View::screen_scale_x, 1.5f);
    g.write(kView, View::screen_scale_y, 2.0f);
    g.write(kView, View::vp_height, 240.0f);
    g.write(kView, View::vp_x, 16.0f);
    g.write(kView, View::vp_y, 8.0f);
    g.write(kInd, PlayerIndicator::x, 40.0f);
    g.write(kInd, PlayerIndicator::y, 200.0f);
    g.write(kInd, PlayerIndicator::alpha, 200.0f);
    // The local player stands at the origin, so the world position of another actor is also its
    // offset from the player.
    player = add_player(0.0f, 0.0f, kBlipFlags);
    g.write(player, Actor::heading, 0.5f);
  }
  // Range and radius are passed squared, as the guest data stores them.
  void blip_scale(const id::BlipScale& b, float scale, float offset, float range_sq, float radius_sq) {
    g.write_f32(b.scale.addr, scale);
    g.write_f32(b.offset.addr, offset);
    g.write_f32(b.range_sq.addr, range_sq);
    g.write_f32(b.radius_sq.addr, radius_sq);
  }
  // Creates the record but does not link it. A test that wants the player found through the
  // manager's list must set the list head and `list_next` itself.
  uint32_t add_player(float x, float z, uint32_t flags) {
    const uint32_t p = m_services.place(Player::size);
    g.write(p, Actor::position[0], x);
    g.write(p, Actor::position[2], z);
    g.write(p, Actor::flags, flags);
    g.write(p, Player::view, kView);
    return p;
  }
  // A level actor of the World's list this frame.
  uint32_t add_actor(float x, float z, uint32_t flags, int32_t category, uint16_t sub = 0, int16_t hp = 1,
                     uint8_t slot0 = 0) {
    const uint32_t desc = m_services.place(0x40), a = m_services.place(Actor::size);
    g.write(desc, ActorDescriptor::kind, category);
    g.write(a, Actor::descriptor, desc);
    g.write(a, Actor::position[0], x);
    g.write(a, Actor::position[2], z);
    g.write(a, Actor::flags, flags);
    g.write(a, Actor::type_id, sub);
    g.write_u16(a + 0x16C, static_cast<uint16_t>(hp));
    g.write_u8(a + 0x2DC, slot0);
    // Appends at the current count, so several actors can share a frame. Writing 0 to the count
    // starts an empty scene again.
    const int32_t n = g.read(World::base, World::frame_actor_count);
    g.write(World::base, World::frame_actors[static_cast<uint32_t>(n)], a);
    g.write(World::base, World::frame_actor_count, n + 1);
    return a;
  }
  uint8_t texel(int32_t x, int32_t y) const {
    // A row of 64 four-bit texels takes 32 bytes and the even one of a pair is the high nibble.
    // Texel (37, 39) is the low nibble of byte 39 x 32 + 18 = 1266. Coordinates are not checked,
    // so keep them within 0 to 63.
    const uint8_t b =
        g.u8(kInd + PlayerIndicator::picture + static_cast<uint32_t>(y) * 32 + static_cast<uint32_t>(x) / 2);
    return x % 2 == 0 ? b >> 4 : b & 0xF;
  }
  // A blip texel drawn with colour 0 is not counted, so this measures visible texels and not
  // writes.
  int lit_texels() const {
    int n = 0;
    for (int32_t y = 0; y < 64; y++)
      for (int32_t x = 0; x < 64; x++) n += texel(x, y) != 0;
    return n;
  }
  void plot(int32_t kind, int32_t x, int32_t y) { game::guest::call_guest(g, sym::radar_blip_plot, kInd, kind, x, y); }
  void update() { game::guest::call_guest(g, sym::player_indicator_update, kInd, player); }

  uint32_t player = 0;

 private:
  guest::Guest& g;
  tftest::Fakes& m_fakes;
  screentest::Draw2dServices& m_services;
};

// The 2D services with the real render-state setters and image helpers.
class Radar : public screentest::Draw2dTest {
 protected:
  bool fake_render_state() const override { return false; }
  bool fake_image_helpers() const override { return false; }
  void SetUp() override {
    Draw2dTest::SetUp();
    radar.set_up();
  }
  RadarScene radar{g, fakes, services};
  // An alias, so it follows the value that set_up() assigns later. It has to be declared after
  // `radar`, which it refers to.
  uint32_t& player = radar.player;
};

// --- radar_blip_plot ---

TEST_F(Radar, BlipsOnTheMapsEdgeAreNotPlotted) {
  // A centre must lie within 1 to 62 on both axes. The 3x3 core of an accepted blip therefore
  // always fits, and just the longer arms of large blips need clipping.
  for (const auto& [x, y] : {std::pair{0, 10}, {63, 10}, {10, 0}, {10, 63}, {-5, 10}, {10, 200}}) {
    radar.plot(0, x, y);
    radar.plot(5, x, y);
  }
  EXPECT_EQ(radar.lit_texels(), 0);
}

TEST_F(Radar, SmallBlipNextToTheLeftEdge) {
  radar.plot(0, 1, 10);
  // The cross has the main colour and the four diagonals the second one. With the centre at x = 1
  // the left column lands on texel 0, still inside the map.
  const uint8_t want[3][3] = {{10, 9, 10}, {9, 9, 9}, {10, 9, 10}};
  for (int32_t dy = -1; dy <= 1; dy++)
    for (int32_t dx = -1; dx <= 1; dx++)
      EXPECT_EQ(radar.texel(1 + dx, 10 + dy), want[dy + 1][dx + 1]) << dx << ", " << dy;
  EXPECT_EQ(radar.lit_texels(), 9);
  EXPECT_EQ(g.u8(kInd + PlayerIndicator::picture + 10 * 32), 0x99) << "texel 0 in the high nibble";
}

TEST_F(Radar, LargeBlipHasArmsTwoTexelsOut) {
  radar.plot(1, 10, 20);
  for (int32_t dy = -1; dy <= 1; dy++)
    for (int32_t dx = -1; dx <= 1; dx++) EXPECT_EQ(radar.texel(10 + dx, 20 + dy), 1) << dx << ", " << dy;
  EXPECT_EQ(radar.texel(10, 18), 1);
  EXPECT_EQ(radar.texel(10, 22), 1);
  EXPECT_EQ(radar.texel(8, 20), 2);
  EXPECT_EQ(radar.texel(12, 20), 2);
  // The 3x3 core plus four arm tips, 9 + 4 = 13. The tips above and below have the centre's colour
  // and those at the sides the second colour.
  EXPECT_EQ(radar.lit_texels(), 13);
}

TEST_F(Radar, ColoursPerKind) {
  // Kinds 0, 2, 3 and 4 are small; 1 and 5 to 8 are large. The last four use one colour
  // throughout, kind + 6, so kind 5 is 11 and kind 8 is 14.
  const struct {
    int32_t kind;
    uint8_t c, r;  // centre; diagonal (small) or side arm (large)
    bool large;
  } kCases[] = {{0, 9, 10, false}, {1, 1, 2, true},   {2, 7, 8, false},  {3, 5, 6, false}, {4, 3, 4, false},
                {5, 11, 11, true}, {6, 12, 12, true}, {7, 13, 13, true}, {8, 14, 14, true}};
  for (const auto& c : kCases) {
    g.fill(kInd + PlayerIndicator::picture, 0, PlayerIndicator::picture_bytes);
    radar.plot(c.kind, 30, 30);
    EXPECT_EQ(radar.texel(30, 30), c.c) << c.kind;
    EXPECT_EQ(c.large ? radar.texel(32, 30) : radar.texel(31, 31), c.r) << c.kind;
    EXPECT_EQ(radar.lit_texels(), c.large ? 13 : 9) << c.kind;
  }
}

TEST_F(Radar, ALaterBlipWinsTexelByTexel) {
  radar.plot(0, 10, 10);
  // One texel to the right, so the two 3x3 squares share columns 10 and 11. There the later call
  // replaces the values, diagonals included, without mixing them.
  radar.plot(2, 11, 10);
  EXPECT_EQ(radar.texel(9, 10), 9) << "the first blip's own";
  EXPECT_EQ(radar.texel(9, 9), 10);
  EXPECT_EQ(radar.texel(10, 10), 7) << "the second's left neighbour";
  EXPECT_EQ(radar.texel(10, 9), 8) << "the second's diagonal";
  EXPECT_EQ(radar.texel(11, 10), 7);
  EXPECT_EQ(radar.texel(12, 11), 8);
}

TEST_F(Radar, KindOneBlinksOffAsColourZero) {
  const struct {
    uint32_t frames;
    bool shown;
  } kCases[] = {{0, false}, {4, true}, {8, true}, {0x103, false}, {0x1F3, false}, {0x7C, true}};
  // The three hidden counts have bits 2 and 3 clear, and the shown ones have at least one of them
  // set. The hidden phase still writes the whole shape, as colour 0, so it erases what was below;
  // the 0xFF background makes that visible.
  for (const auto& c : kCases) {
    g.fill(kInd + PlayerIndicator::picture, 0xFF, PlayerIndicator::picture_bytes);
    game::kernel::words::mode_frame_count.set(g, c.frames);
    radar.plot(1, 20, 20);
    EXPECT_EQ(radar.texel(20, 20), c.shown ? 1 : 0) << c.frames;
    EXPECT_EQ(radar.texel(22, 20), c.shown ? 2 : 0) << c.frames;
    EXPECT_EQ(radar.texel(22, 22), 15) << "outside the shape " << c.frames;
  }
}

TEST_F(Radar, ArmsOutsideTheMapAreClipped) {
  // Fills the memory on both sides of the picture: 32 bytes before the record, its first 16 bytes
  // and the palette behind the picture. An arm written outside the first or last row would land
  // there.
  g.fill(kInd - 0x20, 0xEE, 0x20);
  g.fill(kInd, 0xAB, 0x10);
  g.fill(kInd + PlayerIndicator::palette, 0xCD, 32);
  for (const auto& [x, y] : {std::pair{1, 1}, {62, 62}, {1, 62}, {62, 1}, {30, 1}, {30, 62}, {1, 30}, {62, 30}})
    radar.plot(5, x, y);
  for (uint32_t i = 0; i < 0x20; i++) EXPECT_EQ(g.u8(kInd - 0x20 + i), 0xEE) << i;
  for (uint32_t i = 0; i < 0x10; i++) EXPECT_EQ(g.u8(kInd + i), 0xAB) << i;
  for (uint32_t i = 0; i < 32; i++) EXPECT_EQ(g.u8(kInd + PlayerIndicator::palette + i), 0xCD) << i;
  // Each corner blip loses two of its 13 texels and each edge blip one. The eight shapes don't
  // overlap, so the total is 44 + 48 = 92.
  EXPECT_EQ(radar.lit_texels(), 4 * 11 + 4 * 12) << "the arms outside are left out";

  // Nothing wraps into the neighbouring row.
  g.fill(kInd + PlayerIndicator::picture, 0, PlayerIndicator::picture_bytes);
  // The right arm would be at x = 62 + 2 = 64, which in memory is texel 0 of the next row. A check
  // on the address alone would let it through, so x itself has to be tested.
  radar.plot(5, 62, 30);
  EXPECT_EQ(radar.texel(0, 31), 0);
  EXPECT_EQ(radar.lit_texels(), 12);
  g.fill(kInd + PlayerIndicator::picture, 0, PlayerIndicator::picture_bytes);
  // The mirror case: x = 1 - 2 = -1 would be texel 63 of the row above.
  radar.plot(5, 1, 40);
  EXPECT_EQ(radar.texel(63, 39), 0);
  EXPECT_EQ(radar.lit_texels(), 12);
}

TEST_F(Radar, KindsWithoutColoursPlotNothing) {
  // Valid kinds are 0 to 8. One just past the end, a negative one and a far one must be refused
  // before the colours are looked up.
  radar.plot(9, 30, 30);
  radar.plot(-1, 30, 30);
  radar.plot(100, 30, 30);
  EXPECT_EQ(radar.lit_texels(), 0);
}

// --- player_indicator_update ---

// The 64 bytes of a float matrix.
std::vector<uint32_t> matrix_words(const guest::Guest& g, uint32_t m) {
  std::vector<uint32_t> w;
  // Compares raw bits instead of floats with a tolerance. The expected matrices must therefore be
  // built by the same guest routines in the same order, or rounding could differ.
  for (uint32_t i = 0; i < 16; i++) w.push_back(g.u32(m + 4 * i));
  return w;
}

TEST_F(Radar, UpdateClearsTheMapAndTurnsTheDial) {
  g.fill(kInd + PlayerIndicator::picture, 0x77, PlayerIndicator::picture_bytes);
  radar.update();
  EXPECT_EQ(radar.lit_texels(), 0);
  // The dial's sequence on a matrix of our own: phi 0.75, k / sx and k / sy.
  const float phi = 0.5f + 0.25f, kx = 2.0f / 1.5f, ky = 2.0f / 2.0f;
  using game::guest::call_guest;
  // The order is part of the result: rotate, shift the dial's own origin, add its offset, place it
  // on the screen, then scale. Across, the position term is (2 / 1.5) x 40 x 1.5 = 80, whatever
  // the View's scale. Down, the distance is taken from the bottom, 240 - 200 = 40, less the lift
  // of 5.
  call_guest(g, sym::mtx_rotation_z, kScratch, phi);
  call_guest(g, sym::mtx_pretranslate, kScratch, -31.0f, 3.0f, 0.0f);
  call_guest(g, sym::mtx_add_translation, kScratch, 4.0f, 32.0f, 0.0f);
  call_guest(g, sym::mtx_add_translation, kScratch, kx * 40.0f, ky * (240.0f - 200.0f) - 5.0f, 0.0f);
  call_guest(g, sym::mtx_postscale, kScratch, 1.5f, 2.0f, 2.0f);
  EXPECT_EQ(matrix_words(g, kInd + PlayerIndicator::dial_mtx), matrix_words(g, kScratch));
}

TEST_F(Radar, ArrowTurnsOnlyTowardAShownTarget) {
  const uint32_t arrow = kInd + PlayerIndicator::arrow_mtx;
  // Not a meaningful matrix, just a pattern that shows whether the update wrote the arrow at all.
  g.fill(arrow, 0x5A, 64);
  const std::vector<uint32_t> before = matrix_words(g, arrow);
  radar.update();
  EXPECT_EQ(matrix_words(g, arrow), before) << "no target";

  const uint32_t t = services.place(Actor::size);
  g.write(t, Actor::position[0], 30.0f);
  // The target's height must not count; otherwise 99 would dominate the normalised direction.
  g.write(t, Actor::position[1], 99.0f);
  g.write(t, Actor::position[2], -40.0f);
  g.write(World::base, World::radar_target, t);
  // The active flag alone is not enough. The next step swaps it for the model flag alone, and that
  // is.
  g.write(t, Actor::flags, game::actor::kActorActive);
  radar.update();
  EXPECT_EQ(matrix_words(g, arrow), before) << "a target without its model";

  g.write(t, Actor::flags, game::actor::kActorModelKnown);
  radar.update();
  // d = P - T flattened and normalised: about (-0.6, 0, 0.8).
  using game::guest::call_guest;
  const uint32_t d = kScratch + 0x100;
  // Subtracts the target from the player: (-30, 40) on the ground, length 50, hence (-0.6, 0.8).
  // Zeroing the height has to come before the normalising.
  call_guest(g, sym::vec3_sub, d, player + Actor::position.off, t + Actor::position.off);
  g.write_f32(d + 4, 0.0f);
  call_guest(g, sym::vec3_normalize, d);
  const float dx = g.f32(d), dz = g.f32(d + 8);
  EXPECT_NEAR(dx, -0.6f, 1e-6f);
  EXPECT_NEAR(dz, 0.8f, 1e-6f);
  const float phi = 0.75f;
  const float s = call_guest<float>(g, sym::sinf, phi), c = call_guest<float>(g, sym::cosf, phi);
  // The arccosine gives just the size of the turn, 0 to pi, so the cross product supplies the
  // direction. Here the dot product is about 0.18 and the cross product about -0.98, so theta
  // stays positive at roughly 1.39.
  const float dot = s * dx + c * dz, cross = c * dx - s * dz;
  float theta = call_guest<float>(g, sym::acos_lookup, dot);
  if (cross > 0.0f) theta = -theta;
  call_guest(g, sym::mtx_rotation_z, kScratch, theta);
  call_guest(g, sym::mtx_pretranslate, kScratch, -7.0f, -16.0f, 0.0f);
  call_guest(g, sym::mtx_add_translation, kScratch, (2.0f / 1.5f) * 40.0f, 1.0f * 40.0f, 0.0f);
  // Places the arrow on a circle of radius 20 around the dial's offset (4, 3). At theta 0 it would
  // be straight up, at (4, 3 - 20). Unlike the dial, the arrow does not get the lift of 5.
  call_guest(g, sym::mtx_add_translation, kScratch, call_guest<float>(g, sym::sinf, theta) * 20.0f + 4.0f,
             3.0f - call_guest<float>(g, sym::cosf, theta) * 20.0f, 0.0f);
  // Scaling last makes it act on the translations too, which is why they were divided by the
  // View's scale earlier.
  call_guest(g, sym::mtx_postscale, kScratch, 1.5f, 2.0f, 2.0f);
  EXPECT_EQ(matrix_words(g, arrow), matrix_words(g, kScratch));
}

TEST_F(Radar, ActorBlipKinds) {
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t category;
    uint16_t sub;
    int16_t hp;
    uint8_t slot0;
    int32_t kind;  // -1: none
  };
  constexpr uint32_t F = kBlipFlags;
  // Categories 8 and 12 show even with 0 hit points; category 1 needs a nonzero value, and -1 will
  // do. Where two rules match, the order decides: sub-type 0x65 with behaviour 10 is kind 3, so
  // that sub-type comes before the behaviour, while 0x4B2 with behaviour 10 is kind 4, so there
  // the behaviour comes first.
  const Case kCases[] = {
      {"category 8", F, 8, 0, 0, 0, 2},
      {"category 12", F, 12, 0, 0, 0, 1},
      {"category 1, hit points 0", F, 1, 0x65, 0, 0, -1},
      {"sub-type 0x65", F, 1, 0x65, 3, 10, 3},
      {"sub-type 0x68", F, 1, 0x68, 3, 0, 3},
      {"behaviour 10", F, 1, 0x4B2, 3, 10, 4},
      {"sub-type 0x4B2", F, 1, 0x4B2, -1, 0, 0},
      {"sub-type 0x4B4", F, 1, 0x4B4, 3, 0, 0},
      {"sub-type 0x3FF", F, 1, 0x3FF, 3, 0, 2},
      {"other sub-types", F, 1, 0x69, 3, 0, -1},
      {"sub-type 0x4B5", F, 1, 0x4B5, 3, 0, -1},
      {"other categories", F, 2, 0x65, 3, 10, -1},
      {"not active", game::actor::kActorModelKnown, 8, 0, 0, 0, -1},
      {"model not known", game::actor::kActorActive, 8, 0, 0, 0, -1},
  };
  // The centre colour for kinds 0 to 4, which lets the test recognise the kind from one texel.
  const uint8_t kCentre[] = {9, 1, 7, 5, 3};
  for (const Case& c : kCases) {
    // Starts each case without the previous actor, which would otherwise still be plotted at the
    // same spot.
    g.write(World::base, World::frame_actor_count, 0);
    radar.add_actor(5.0f, 7.0f, c.flags, c.category, c.sub, c.hp, c.slot0);
    radar.update();
    if (c.kind < 0) {
      EXPECT_EQ(radar.lit_texels(), 0) << c.name;
    } else {
      // The map's centre is (32, 32) and the scale 1, so the actor at (5, 7) appears at (37, 39).
      EXPECT_EQ(radar.texel(37, 39), kCentre[c.kind]) << c.name;
    }
  }
}

TEST_F(Radar, RangeAndRadiusAreStrict) {
  struct Case {
    const char* name;
    float x, scale;
    bool shown;
    int32_t at;
  };
  // Range is tested on the world distance and radius on the scaled one. The range cases use scale
  // 0.1, so the radius can't be what hides them: 99 gives 9.9, plotted at 32 + 9. Squared, 99 is
  // 9801 and below 10000, and 29 is 841 and below 900, while 100 and 30 are equal to their limits.
  // The fraction is cut towards zero, so -29.5 becomes -29.
  const Case kCases[] = {
      {"inside the range", 99.0f, 0.1f, true, 32 + 9},   {"at the range", 100.0f, 0.1f, false, 0},
      {"inside the radius", 29.0f, 1.0f, true, 32 + 29}, {"at the radius", 30.0f, 1.0f, false, 0},
      {"behind", -29.5f, 1.0f, true, 32 - 29},
  };
  for (const Case& c : kCases) {
    radar.blip_scale(id::kActorBlips, c.scale, 0.0f, 10000.0f, 900.0f);
    g.write(World::base, World::frame_actor_count, 0);
    radar.add_actor(c.x, 0.0f, kBlipFlags, 8);
    radar.update();
    EXPECT_EQ(radar.lit_texels(), c.shown ? 9 : 0) << c.name;
    if (c.shown) {
      EXPECT_EQ(radar.texel(c.at, 32), 7) << c.name;
    }
  }
}

TEST_F(Radar, OtherPlayersShowInTheLocalPlayersColourPlusFive) {
  kShowPlayers.set(g, 1);
  radar.add_actor(5.0f, 7.0f, kBlipFlags, 8);  // level actors are not shown
  // The colour depends on the local player's pad, 2 + 5 = kind 7, and not on that of the player
  // shown. q1's pad 0 would give kind 5.
  g.write(player, Player::pad, int16_t{2});
  const uint32_t q1 = radar.add_player(-20.0f, 10.0f, kBlipFlags);
  // Lacks the active flag. At half scale it would be well inside the radius, so the flag is the
  // one thing hiding it.
  const uint32_t q2 = radar.add_player(30.0f, 30.0f, game::actor::kActorModelKnown);
  g.write(q1, Player::pad, int16_t{0});
  // The local player sits in the middle of the list, so the walk has to skip it and still go on to
  // q2.
  g.write(game::player::PlayerManager::base, game::player::PlayerManager::play_head, q1);
  g.write(q1, Player::list_next, player);
  g.write(player, Player::list_next, q2);
  g.write(q2, Player::list_next, 0u);
  radar.update();
  // q1 at half scale: (-10, 5) from the centre.
  EXPECT_EQ(radar.texel(22, 37), 13) << "kind 7";
  // The left arm of the large shape, two texels from the centre.
  EXPECT_EQ(radar.texel(20, 37), 13);
  EXPECT_EQ(radar.lit_texels(), 13) << "neither the player itself nor q2";
}

// --- player_indicator_draw ---

constexpr uint32_t kPoolMatrices = 0x80240000;

// Checks the draw by two records: the display list, with real mode commands, and the calls to
// faked routines. The matrices are written by hand and no update runs, so the draw is tested apart
// from the steps that compute them.
class RadarDraw : public screentest::Draw2dTest {
 protected:
  bool fake_render_state() const override { return false; }
  bool fake_image_helpers() const override { return false; }
  void SetUp() override {
    Draw2dTest::SetUp();
    radar.set_up();
    // Besides noting the call, it empties the mode caches, so that the draw afterwards issues its
    // modes in full.
    fake(sym::render_modes_invalidate, [this](guest::Guest& tg) {
      services.calls.note("render_modes_invalidate");
      screentest::forget_render_modes(tg);
    });
    fake(sym::tex_cache_invalidate, [this](guest::Guest&) { services.calls.note("tex_cache_invalidate"); });
    typed_fake<int32_t, int32_t, uint32_t>(
        fakes, sym::image_grid_draw, [this](guest::Guest& tg, int32_t i, int32_t f, uint32_t grid) {
          services.calls.note("image_grid_draw " + std::to_string(i) + " " + std::to_string(f) + " at +" +
                              std::to_string(grid - kInd));
          // Leaves a mark in the display list carrying frame and grid address. The tests can then
          // see between which real commands the grid would be drawn.
          game::kernel::dl_append(tg, gbi::command(gbi::Op::noop, 0x00F00000u | static_cast<uint32_t>(f), grid));
        });
    // Adds nothing to the display list, so the bezel shows up in the recorded calls alone.
    typed_fake<int32_t, int32_t, int32_t, int32_t, float, float, int32_t>(
        fakes, sym::image_draw,
        [this](guest::Guest&, int32_t i, int32_t f, int32_t x, int32_t y, float sx, float sy, int32_t centre) {
          services.calls.note("image_draw " + std::to_string(i) + " " + std::to_string(f) + " " + std::to_string(x) +
                              " " + std::to_string(y) + " " + std::to_string(sx) + " " + std::to_string(sy) + " " +
                              std::to_string(centre));
        });
    pool(2);
    target = services.place(Actor::size);
    g.write(target, Actor::flags, game::actor::kActorModelKnown);
    g.write(World::base, World::radar_target, target);
    // Matrices with distinct fixed-point copies.
    for (uint32_t i = 0; i < 16; i++) {
      // Each element of both matrices has its own value, so a swapped matrix or a misplaced
      // element can't go unnoticed.
      g.write_f32(kInd + PlayerIndicator::dial_mtx + 4 * i, static_cast<float>(i));
      g.write_f32(kInd + PlayerIndicator::arrow_mtx + 4 * i, static_cast<float>(100 + i));
    }
    // Patterns that tell apart a field the draw left alone, one it set to 0 and one that got a
    // matrix address.
    g.write(kInd, PlayerIndicator::dial_fixed, 0xAAAAAAAAu);
    g.write(kInd, PlayerIndicator::arrow_fixed, 0xBBBBBBBBu);
    screentest::forget_render_modes(g);
  }
  void pool(int32_t left) {
    g.write(kLevelMatrixPool, MatrixPool::base, kPoolMatrices);
    g.write(kLevelMatrixPool, MatrixPool::per_half, 2);
    // Sets how many matrices are still free; `next` stays at the start of the block whatever the
    // number, so the dial's copy goes there when there is one.
    g.write(kLevelMatrixPool, MatrixPool::left, left);
    g.write(kLevelMatrixPool, MatrixPool::next, kPoolMatrices);
  }
  void draw() {
    restart_list();
    game::guest::call_guest(g, sym::player_indicator_draw, kInd, kView);
  }
  // draw2d_image_mode(200) when both caches hold other ids.
  static std::vector<Cmd> image_mode() {
    return {{0xE7000000, 0},
            {0xE3000A01, 0x00100000},
            screentest::combine_mark(27),
            screentest::render_mark(25),
            {0xFB000000, 0xFFFFFFC8},
            {0xD7000002, 0x80008000},
            {0xE3001001, 0},
            {0xE3000C00, 0},
            {0xE3001201, 0x2000}};
  }
  static Cmd grid_mark(uint32_t frame, uint32_t grid) {
    return gbi::command(gbi::Op::noop, 0x00F00000u | frame, kInd + grid);
  }
  // The commands issued even when no matrix can be had: the View's matrix, the image modes and the
  // clip ratios of 4, the negative ones as the 16-bit value 0xFFFC = -4.
  std::vector<Cmd> head() const {
    std::vector<Cmd> l = {{0xDA380007, kView + 0xF70}};
    for (const Cmd& c : image_mode()) l.push_back(c);
    for (const Cmd& c : std::vector<Cmd>{{0xDB040004, 4}, {0xDB04000C, 4}, {0xDB040014, 0xFFFC}, {0xDB04001C, 0xFFFC}})
      l.push_back(c);
    return l;
  }
  // The dial grid and the map square share one matrix. The palette at 0x810 and the picture at
  // 0x10 are loaded before the four vertices at 0x858 are drawn as two triangles. The map's alpha
  // is the indicator's 200 (C8); the dial's environment colour is that times the factor 0.5, 100
  // (64) in all four bytes.
  std::vector<Cmd> dial_and_map(uint32_t m1) const {
    return {{0xFB000000, 0x64646464},
            {0xDA380003, m1},
            grid_mark(1, PlayerIndicator::grids[0]),
            {0xE7000000, 0},
            {0xE3000A01, 0},
            screentest::combine_mark(24),
            screentest::render_mark(21),
            {0xFA000000, 0xFFFFFFC8},
            {0xE3001001, 0x8000},
            {0xFD100000, kInd + 0x810},
            {0xE8000000, 0},
            {0xF5000100, 0x07000000},
            {0xE6000000, 0},
            {0xF0000000, 0x0703C000},
            {0xE7000000, 0},
            {0xFD500000, kInd + 0x10},
            {0xF5500000, 0x07000000},
            {0xE6000000, 0},
            {0xF3000000, 0x073FF200},
            {0xE7000000, 0},
            {0xF5400800, 0},
            {0xF2000000, 0x000FC0FC},
            {0x01004008, kInd + 0x858},
            {0x06000204, 0x00040600}};
  }
  static std::vector<Cmd> join(std::initializer_list<std::vector<Cmd>> parts) {
    std::vector<Cmd> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  std::vector<uint32_t> fixed_of(uint32_t float_mtx) {
    // Converts with the guest's own routine into scratch memory. The words are copied out before
    // returning, so the next call may reuse it.
    game::guest::call_guest(g, sym::mtx_to_fixed, float_mtx, kScratch);
    return matrix_words(g, kScratch);
  }
  RadarScene radar{g, fakes, services};
  uint32_t target = 0;
};

TEST_F(RadarDraw, DialMapBezelAndArrow) {
  draw();
  const uint32_t m1 = kPoolMatrices, m2 = kPoolMatrices + 64;
  // The image modes are set again after the map, whose modes differ; bezel and arrow depend on
  // that.
  EXPECT_EQ(
      list(),
      join({head(), dial_and_map(m1), image_mode(), {{0xDA380003, m2}, grid_mark(2, PlayerIndicator::grids[1])}}));
  // The bezel's position is the indicator's plus the View's corner: 40 + 16 = 56 and 200 + 8 =
  // 208.
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "render_modes_invalidate", "tex_cache_invalidate", "image_grid_draw 501 1 at +2096",
                         "image_draw 501 0 56 208 1.500000 2.000000 0", "image_grid_draw 501 2 at +2116"}));
  EXPECT_EQ(g.read(kInd, PlayerIndicator::dial_fixed), m1);
  EXPECT_EQ(g.read(kInd, PlayerIndicator::arrow_fixed), m2);
  EXPECT_EQ(matrix_words(g, m1), fixed_of(kInd + PlayerIndicator::dial_mtx));
  EXPECT_EQ(matrix_words(g, m2), fixed_of(kInd + PlayerIndicator::arrow_mtx));
}

TEST_F(RadarDraw, BezelPositionIsTruncatedTo16Bits) {
  // 65539.75 is cut to 65539, and its low 16 bits are 3. The other coordinate, -1.5, is cut
  // towards zero to -1 and keeps its sign.
  g.write(kInd, PlayerIndicator::x, 65536.0f + 3.75f);
  g.write(kInd, PlayerIndicator::y, -1.5f);
  g.write(kView, View::vp_x, 0.0f);
  g.write(kView, View::vp_y, 0.0f);
  draw();
  EXPECT_EQ(services.calls.count("image_draw 501 0 3 -1 1.500000 2.000000 0"), 1);
}

TEST_F(RadarDraw, ShowingPlayersLeavesOutBezelArrowAndTheArrowsMatrix) {
  kShowPlayers.set(g, 1);
  draw();
  // The list ends with the map. With neither bezel nor arrow to draw, the second set of image
  // modes is left out as well.
  EXPECT_EQ(list(), join({head(), dial_and_map(kPoolMatrices)}));
  EXPECT_EQ(calls(), (std::vector<std::string>{"render_modes_invalidate", "tex_cache_invalidate",
                                               "image_grid_draw 501 1 at +2096"}));
  // One matrix of the two was used, so the arrow's was never asked for; its field keeps the old
  // pattern instead of becoming 0.
  EXPECT_EQ(g.read(kLevelMatrixPool, MatrixPool::left), 1);
  EXPECT_EQ(g.read(kInd, PlayerIndicator::arrow_fixed), 0xBBBBBBBBu);
}

TEST_F(RadarDraw, NoArrowWithoutAShownTarget) {
  for (const uint32_t flags : {0u, game::actor::kActorActive}) {
    g.write(target, Actor::flags, flags);
    // Refilled for each draw, so that an empty pool can't be the reason the arrow is missing.
    pool(2);
    draw();
    EXPECT_EQ(list(), join({head(), dial_and_map(kPoolMatrices), image_mode()})) << flags;
  }
  g.write(World::base, World::radar_target, 0u);
  pool(2);
  draw();
  EXPECT_EQ(list(), join({head(), dial_and_map(kPoolMatrices), image_mode()})) << "no target";
}

TEST_F(RadarDraw, AnExhaustedPool) {
  // The dial asks first and gets the last matrix. The arrow's request fails, and its field is set
  // to 0, which also removes the earlier value.
  pool(1);
  draw();
  EXPECT_EQ(list(), join({head(), dial_and_map(kPoolMatrices), image_mode()})) << "only the arrow left out";
  EXPECT_EQ(g.read(kInd, PlayerIndicator::arrow_fixed), 0u);

  pool(0);
  // Clears the copies made by the previous draw; any write through a refused matrix would then
  // show as a nonzero word.
  g.fill(kPoolMatrices, 0, 2 * 64);
  draw();
  EXPECT_EQ(list(), head()) << "nothing after the clip ratios";
  // This held an address after the previous draw. A failed take replaces it with 0, so no old
  // matrix address remains in the record.
  EXPECT_EQ(g.read(kInd, PlayerIndicator::dial_fixed), 0u);
  EXPECT_EQ(g.read(kInd, PlayerIndicator::arrow_fixed), 0u);
  EXPECT_EQ(matrix_words(g, kPoolMatrices), std::vector<uint32_t>(16, 0u)) << "nothing written";
}

}  // namespace
