// Model instances: the serial, the two initialisers, the model data through
// the header, and the draw with its once-a-frame work.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/records/world/world.h"
#include "game/render/lights.h"
#include "game/render/sym.h"
#include "game/world/model_instance.h"
#include "game/world/sym.h"
#include "tests/math/support/data_image.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"
#include "tests/world/support/level_data_builder.h"
#include "tests/world/support/world_builder.h"

namespace {

using namespace game::world;
using game::guest::call_guest;
using game::kernel::MemHandle;
using M = ModelInstance;
using worldtest::hex;
namespace id = instance_data;

constexpr uint32_t kSurfaces = 0x80280000;
constexpr uint32_t kPlacementRecord = 0x80281000;  // what world_placement answers
constexpr uint32_t kHeaderKey = 0x00600000;

// Reads matrices as raw words, so that comparing two of them is exact to the bit.
std::vector<uint32_t> words(const guest::Guest& g, uint32_t at, uint32_t n) {
  std::vector<uint32_t> w;
  for (uint32_t i = 0; i < n; i++) w.push_back(g.u32(at + 4 * i));
  return w;
}

// Puts the constants of the initialisers into guest memory. The steps and margins are exact in
// binary, as are their products with the small inputs below, so positions and boxes can be
// compared for equality without a tolerance.
class InstanceTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override {
    m_guest.set_up();
    mathtest::write_matrix_units(tftest::DataImageWriter(g));
    mathtest::write_trig_data(tftest::DataImageWriter(g));
    id::height_step.set(g, 0.5f);
    id::box_step.set(g, 2.0f);
    id::compact_margin.set(g, 1.0f);
    id::rotation[0].set(g, 1.5f);
    id::margin.set(g, 3.0f);
    id::quat_step.set(g, 0.25f);
    game::kernel::words::frame_counter.set(g, 0x1234);
    // The answer is the base plus the index asked for, so the instance's model field shows which
    // placement index was passed on.
    fake(sym::world_placement, [](guest::Guest& f) { f.set_v0(kPlacementRecord + f.a1()); });
  }
  worldtest::GuestArena arena{worldtest::kArena};
};

TEST_F(InstanceTest, TheSerialSkipsMinusOne) {
  // The word holds the serial handed out last. From 0xFFFFFFFD the next is 0xFFFFFFFE; the one
  // after would be 0xFFFFFFFF, that is -1, so counting starts again at 0xE0000000.
  id::serial.set(g, 0xFFFFFFFD);
  const uint32_t expected[] = {0xFFFFFFFE, 0xE0000000, 0xE0000001};
  for (uint32_t e : expected) {
    EXPECT_EQ(call_guest<uint32_t>(g, sym::serial_next), e);
    EXPECT_EQ(id::serial.get(g), e);
  }
}

// The matrix of orientation mtx as the initialisers finish it.
std::vector<uint32_t> finished(guest::Guest& g, uint32_t mtx, float sx, float sy, float sz, float x, float y, float z) {
  // Repeats the guest's own steps, so the comparison covers their order as well as their inputs:
  // the translation goes in after the scale and before the rows are swapped. The first three calls
  // change mtx in place, so each comparison needs a freshly built matrix.
  guest::GuestFrame f(g, 64);
  call_guest(g, sym::mtx_prescale, mtx, sx, sy, sz);
  call_guest(g, sym::mtx_add_translation, mtx, x, y, z);
  call_guest(g, sym::mtx_swap_rows_yz, mtx);
  call_guest(g, sym::mtx_to_fixed, mtx, f.addr());
  return words(g, f.addr(), 16);
}

TEST_F(InstanceTest, TheCompactFormNegatesByItsFlagsAndCodeZeroDoesNotRotate) {
  using P = CompactPlacement;
  const uint32_t pl = arena.take(g, P::size), inst = arena.take(g, M::size);
  g.write(pl, P::word, 0xCAFE0001u);
  g.write(pl, P::scale, 2.0f);
  g.write(pl, P::type_index, uint16_t{17});
  g.write(pl, P::floor_index, uint16_t{3});
  g.write(pl, P::flags, uint16_t{0x0009});
  g.write(pl, P::placement_index, uint16_t{42});
  g.write(pl, P::height, int16_t{-6});
  // Here the box is stored as a minimum and maximum pair per axis, while the instance's bounds
  // hold the three minima first and then the three maxima.
  const int8_t box[6] = {-1, 1, -2, 2, -3, 3};
  for (uint32_t i = 0; i < 6; i++) g.write(pl, P::box[i], box[i]);
  g.write(pl, P::x, uint8_t{10});
  g.write(pl, P::z, uint8_t{20});
  id::serial.set(g, 99);
  struct Case {
    const char* name;
    uint8_t code;
    float x, z;
  };
  // The high digit of the code holds the signs, 0x10 for x and 0x20 for z, and the low digit
  // selects the rotation. The size comes from the byte times the 4.0 passed in the call: 10 gives
  // 40 and 20 gives 80.
  const Case cases[] = {{"no flags", 0x00, 40.0f, 80.0f},
                        {"negative x", 0x10, -40.0f, 80.0f},
                        {"negative x and z", 0x30, -40.0f, -80.0f}};
  for (const Case& c : cases) {
    g.write(pl, P::code, c.code);
    // A stale key must be cleared by the initialiser; the check after the loop expects 0.
    g.write(inst, M::model_key, 0xFFFFFFFFu);
    call_guest(g, sym::model_instance_init_compact, inst, pl, kHeaderKey, kSurfaces, 4.0f);
    EXPECT_EQ(g.read(inst, M::position[0]), c.x) << c.name;
    EXPECT_EQ(g.read(inst, M::position[1]), -3.0f) << c.name;
    EXPECT_EQ(g.read(inst, M::position[2]), c.z) << c.name;
    // The box values are doubled, moved to the position and widened by the margin of 1. Without
    // flags x runs from -2 + 40 - 1 = 37 to 2 + 40 + 1 = 43, and y from -4 - 3 - 1 = -8 to 4 - 3 +
    // 1 = 2. A negative x moves the box but does not mirror it.
    const float b[6] = {-2 + c.x - 1, -4 - 3.0f - 1, -6 + c.z - 1, 2 + c.x + 1, 4 - 3.0f + 1, 6 + c.z + 1};
    for (uint32_t k = 0; k < 6; k++) EXPECT_EQ(g.f32(inst + M::bounds + 4 * k), b[k]) << c.name << " box " << k;
    // Code 0: a plain scaling, bit for bit.
    guest::GuestFrame f(g, 64);
    call_guest(g, sym::mtx_scaling, f.addr(), 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(words(g, inst + M::placement, 16), finished(g, f.addr(), 2.0f, 2.0f, 2.0f, c.x, -3.0f, c.z)) << c.name;
  }
  EXPECT_EQ(g.read(inst, M::kind), 0);
  EXPECT_EQ(g.read(inst, M::type_index), 17);
  // Floor 3 is an address, not a number: the base passed in plus three records of 32 bytes.
  EXPECT_EQ(g.read(inst, M::liquid_word), kSurfaces + 3 * 32);
  EXPECT_EQ(g.read(inst, M::model), kPlacementRecord + 42);
  EXPECT_EQ(g.read(inst, M::header_key), kHeaderKey);
  EXPECT_EQ(g.read(inst, M::model_key), 0u);
  EXPECT_EQ(g.read(inst, M::second_key), 102u);  // three initialisations from 99
  EXPECT_EQ(g.read(inst, M::placement_word), 0xCAFE0001u);
  EXPECT_EQ(g.read(inst, M::flags), 0x0009);
  // One less than the frame counter's low byte 0x34, so the first draw in this same frame still
  // counts as the first of a new one.
  EXPECT_EQ(g.read(inst, M::frame_stamp), 0x33);

  // Code 1 turns by its angle; no floor gives 0.
  g.write(pl, P::code, uint8_t{0x01});
  g.write(pl, P::floor_index, kNoInstanceFloor);
  call_guest(g, sym::model_instance_init_compact, inst, pl, kHeaderKey, kSurfaces, 4.0f);
  guest::GuestFrame f(g, 64);
  // Code 1 takes the first entry of the rotation table, set to 1.5 above.
  call_guest(g, sym::mtx_rotation_y, f.addr(), 1.5f);
  EXPECT_EQ(words(g, inst + M::placement, 16), finished(g, f.addr(), 2.0f, 2.0f, 2.0f, 40.0f, -3.0f, 80.0f));
  EXPECT_EQ(g.read(inst, M::liquid_word), 0u);
}

TEST_F(InstanceTest, TheFullFormWithZeroOffsetsIsItsPositionWidenedByTheMargin) {
  using P = InstancePlacement;
  const uint32_t pl = arena.take(g, P::size), inst = arena.take(g, M::size);
  const float pos[3] = {10.0f, -20.0f, 30.5f}, scale[3] = {1.0f, 2.0f, 3.0f};
  for (uint32_t k = 0; k < 3; k++) {
    g.write(pl, P::position[k], pos[k]);
    g.write(pl, P::scale[k], scale[k]);
  }
  const int8_t q[4] = {1, 2, 3, 4};
  for (uint32_t k = 0; k < 4; k++) g.write(pl, P::quat[k], q[k]);
  g.write(pl, P::type_index, uint16_t{5});
  g.write(pl, P::floor_index, kNoInstanceFloor);
  g.write(pl, P::placement_index, uint16_t{7});
  g.write(pl, P::flags, uint8_t{0x88});
  call_guest(g, sym::model_instance_init, inst, pl, kHeaderKey, kSurfaces);

  // With no box offsets the bounds are the position plus and minus the margin of 3: x 10 gives 7
  // and 13, y -20 gives -23 and -17. The scale of 1, 2, 3 does not widen them.
  const float b[6] = {7.0f, -23.0f, 27.5f, 13.0f, -17.0f, 33.5f};
  for (uint32_t k = 0; k < 6; k++) EXPECT_EQ(g.f32(inst + M::bounds + 4 * k), b[k]) << k;
  guest::GuestFrame f(g, 64 + 16);
  const uint32_t quat = f.addr(64);
  // The bytes become floats through the step of 0.25 and are normalised before the matrix is
  // built, since (0.25, 0.5, 0.75, 1) is not of unit length.
  for (uint32_t k = 0; k < 4; k++) g.write_f32(quat + 4 * k, static_cast<float>(q[k]) * 0.25f);
  call_guest(g, sym::quat_normalize, quat);
  call_guest(g, sym::quat_to_mtx, quat, f.addr());
  EXPECT_EQ(words(g, inst + M::placement, 16), finished(g, f.addr(), 1.0f, 2.0f, 3.0f, pos[0], pos[1], pos[2]));
  EXPECT_EQ(g.read(inst, M::liquid_word), 0u);
  EXPECT_EQ(g.read(inst, M::model), kPlacementRecord + 7);
  EXPECT_EQ(g.read(inst, M::flags), 0x88);
  EXPECT_EQ(g.read(inst, M::type_index), 5);
}

// Resources as the fakes hand them out: a header handle, a model handle and
// the lit colours, each present or pending.
class InstanceDrawTest : public InstanceTest {
 protected:
  static constexpr uint32_t kModelKey = 0x00610000, kModelSize = 0x340;

  void SetUp() override {
    InstanceTest::SetUp();
    inst = arena.take(g, M::size);
    g.write(inst, M::header_key, kHeaderKey);
    g.write(inst, M::second_key, 0xE0000005u);
    g.write(inst, M::cell, 0x80290000u);
    g.write(inst, M::model, kPlacementRecord);
    g.write(kPlacementRecord, instance_model::collision_variant, int8_t{-3});
    g.write(kPlacementRecord, instance_model::draw_key, int8_t{6});
    // The header: entry 1 is the model data.
    const uint32_t header = arena.take(g, 24);
    // A count word is followed by one offset more than there are entries. An entry's key is the
    // header's key plus its offset, here 0x00600000 + 0x10000 = 0x00610000, and its size is the
    // distance to the next offset, 0x340.
    g.write_u32(header, 2);
    const uint32_t offsets[] = {0, kModelKey - kHeaderKey, kModelKey - kHeaderKey + kModelSize};
    for (uint32_t i = 0; i < 3; i++) g.write_u32(header + 4 + 4 * i, offsets[i]);
    header_handle = handle(header);
    model_handle = handle(arena.take(g, 8));
    // A result of 0 stands for a resource that is still pending; a test switches the header
    // between the two states with header_present.
    fake(sym::res_get,
         [this](guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t, uint32_t callback, guest::Unread,
                uint32_t) -> uint32_t {
           log.note("get " + hex(key) + " " + std::to_string(size) + " " + std::to_string(flags) + " " + hex(callback));
           if (key == kHeaderKey) return header_present ? header_handle : 0u;
           return key == kModelKey ? model_handle : 0u;
         });
    // Returns lit_handle, which is 0 until a test sets it, so by default the lit colours are not
    // ready.
    fake(sym::res_request, [this](guest::Unread, uint32_t key, uint32_t dep1, uint32_t dep2, uint32_t flags,
                                  uint32_t callback_arg, uint32_t callback, guest::Unread, uint32_t) {
      log.note("request " + hex(key) + " " + hex(dep1) + " " + hex(dep2) + " " + hex(flags) + " " + hex(callback_arg) +
               " " + hex(callback));
      return lit_handle;
    });
    // These two keep no reference counts; whether each handle obtained is given back is read from
    // the order of the log lines.
    fake(sym::res_touch, [this](guest::Unread, uint32_t h) { log.note("touch " + hex(h)); });
    fake(sym::res_release, [this](guest::Unread, uint32_t h) { log.note("release " + hex(h)); });
    fake(sym::draw_queue_push, [this](uint32_t model, uint32_t matrix, uint32_t segment1, uint32_t lights,
                                      uint32_t geometry, uint32_t segment2, int8_t group, int8_t colour) {
      log.note("push " + hex(model) + " " + hex(matrix) + " " + hex(segment1) + " " + hex(lights) + " " +
               hex(geometry) + " " + hex(segment2) + " " + std::to_string(group) + " " + std::to_string(colour));
    });
  }
  uint32_t handle(uint32_t data) {
    const uint32_t h = arena.take(g, MemHandle::size_bytes);
    g.write(h, MemHandle::data, data);
    return h;
  }
  std::string header_get() const { return "get " + hex(kHeaderKey) + " 24 4 00000000"; }
  std::string model_get() const {
    return "get " + hex(kModelKey) + " " + std::to_string(kModelSize) + " 8 " + hex(sym::model_prepare_callback);
  }
  std::string request() const {
    return "request E0000005 " + hex(model_handle) + " 80290000 00000008 " + hex(inst) + " " + hex(sym::model_loaded);
  }
  // Lit colours with one vertex set of one vertex flagged code 1, base (50, 60, 70).
  void animated_colours() {
    // The block holds its vertex sets at 0x10 and its base colours at 0x40. The sets start with a
    // count of 1 and an offset of 8, counted from the sets themselves; that set has two words, the
    // second its vertex count, and then the vertex at d + 0x20.
    const uint32_t d = arena.take(g, 0x60);
    g.write(d, LitColours::animated, kLitAnimated);
    g.write(d, LitColours::vertex_sets, 0x10u);
    g.write(d, LitColours::base_colours, 0x40u);
    const uint32_t sets = d + 0x10;
    g.write_u32(sets, 1);
    g.write_u32(sets + 4, 8);
    g.write_u32(sets + 8, 0x20);
    g.write_u32(sets + 8 + 4, 1);  // the set's vertex count
    vertex = sets + 8 + 8;
    g.write(vertex, game::render::Vertex::flag, uint16_t{0x10});
    g.write_u8(d + 0x40, 50);
    g.write_u8(d + 0x41, 60);
    g.write_u8(d + 0x42, 70);
    colours = sets;
    lit_handle = handle(d);
  }

  uint32_t inst = 0, header_handle = 0, model_handle = 0, lit_handle = 0, vertex = 0, colours = 0;
  bool header_present = true;
  tftest::CallLog log;
};

TEST_F(InstanceDrawTest, ThePendingHeaderGivesNoModelAndIsReadOnceItArrives) {
  header_present = false;
  EXPECT_EQ(call_guest<uint32_t>(g, sym::model_data_get, inst), 0u);
  // The key stays 0, which makes the next call ask for the header again. Once the header has been
  // read, key and size are kept in the instance and its handle is released at once, so the third
  // call goes straight to the model.
  EXPECT_EQ(g.read(inst, M::model_key), 0u);
  EXPECT_EQ(log.lines(), std::vector<std::string>{header_get()});

  log.clear();
  header_present = true;
  EXPECT_EQ(call_guest<uint32_t>(g, sym::model_data_get, inst), model_handle);
  EXPECT_EQ(g.read(inst, M::model_key), kModelKey);
  EXPECT_EQ(g.read(inst, M::model_size), kModelSize);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{header_get(), "release " + hex(header_handle), model_get()}));

  log.clear();
  EXPECT_EQ(call_guest<uint32_t>(g, sym::model_data_get, inst), model_handle);
  EXPECT_EQ(log.lines(), std::vector<std::string>{model_get()});
}

TEST_F(InstanceDrawTest, TheLightRequestKeepsNothing) {
  lit_handle = handle(0x80300000);
  call_guest(g, sym::model_instance_light_request, inst);
  // The request is made to start the work, not to use its result: both the lit colours and the
  // model are released again, and nothing is touched or pushed.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{header_get(), "release " + hex(header_handle), model_get(), request(),
                                      "release " + hex(lit_handle), "release " + hex(model_handle)}));
}

TEST_F(InstanceDrawTest, TheFirstDrawOfAFrameMarksAndAnimatesOnce) {
  animated_colours();
  // Code 1 at frame 0x1234: wave entry (4 + 0x1234) & 63 = 56.
  g.write_s8(game::render::light_data::kFlickerTable + 56, 5);
  auto colour = [&] {
    return std::vector<uint8_t>{g.read(vertex, game::render::Vertex::r), g.read(vertex, game::render::Vertex::g),
                                g.read(vertex, game::render::Vertex::b)};
  };
  const std::string push = "push " + hex(model_handle) + " " + hex(inst + M::placement) +
                           " 00000000 00000000 00000100 " + hex(colours) + " -3 6";
  call_guest(g, sym::model_instance_draw, inst);
  // The lit colours and the model stay held until the push is done and are released after it, the
  // lit colours first.
  EXPECT_EQ(log.lines(), (std::vector<std::string>{header_get(), "release " + hex(header_handle), model_get(),
                                                   request(), "touch " + hex(lit_handle), push,
                                                   "release " + hex(lit_handle), "release " + hex(model_handle)}));
  EXPECT_EQ(colour(), (std::vector<uint8_t>{55, 65, 75}));
  EXPECT_EQ(g.read(inst, M::flags), kInstanceDrawnThisFrame);
  EXPECT_EQ(g.read(inst, M::frame_stamp), 0x34);

  // A second View in the same frame draws without animating.
  for (uint32_t k = 0; k < 3; k++) g.write_u8(vertex + game::render::Vertex::r.off + k, 1);
  log.clear();
  call_guest(g, sym::model_instance_draw, inst);
  EXPECT_EQ(log.count(push), 1);
  EXPECT_EQ(colour(), (std::vector<uint8_t>{1, 1, 1}));

  // The next frame is odd: marked but not animated; the one after animates.
  game::kernel::words::frame_counter.set(g, 0x1235);
  call_guest(g, sym::model_instance_draw, inst);
  EXPECT_EQ(colour(), (std::vector<uint8_t>{1, 1, 1}));
  game::kernel::words::frame_counter.set(g, 0x1236);
  // The wave entry is now (4 + 0x1236) & 63 = 58. With -10 there red becomes 50 - 10 = 40: the sum
  // starts from the base colour, not from the 1 left in the vertex, so changes do not pile up over
  // the frames.
  g.write_s8(game::render::light_data::kFlickerTable + 58, -10);
  call_guest(g, sym::model_instance_draw, inst);
  EXPECT_EQ(colour(), (std::vector<uint8_t>{40, 50, 60}));
}

// The block is not marked as animated, so the address queued is its data plus the plain offset and
// no vertex set is looked up.
TEST_F(InstanceDrawTest, PlainColoursFollowTheFirstTwoWords) {
  lit_handle = handle(arena.take(g, 16));
  call_guest(g, sym::model_instance_draw, inst);
  EXPECT_EQ(log.count("push " + hex(model_handle) + " " + hex(inst + M::placement) + " 00000000 00000000 00000100 " +
                      hex(g.read(lit_handle, MemHandle::data) + LitColours::plain) + " -3 6"),
            1);
}

// The request gives 0 here, and that handle is neither touched nor released. The model's reference
// still has to be given back, and the stamp moves from 0x11 to the current 0x34.
TEST_F(InstanceDrawTest, WithoutLitColoursNothingIsQueuedButTheFrameIsStamped) {
  g.write(inst, M::frame_stamp, uint8_t{0x11});
  call_guest(g, sym::model_instance_draw, inst);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{header_get(), "release " + hex(header_handle), model_get(),
                                                   request(), "release " + hex(model_handle)}));
  EXPECT_EQ(g.read(inst, M::frame_stamp), 0x34);
  EXPECT_EQ(g.read(inst, M::flags), kInstanceDrawnThisFrame);
}

// The draw stops before it marks the frame. Stamp and flags keep their preset values, so the
// once-a-frame work is still due when the model arrives.
TEST_F(InstanceDrawTest, WithoutAModelNothingChanges) {
  header_present = false;
  g.write(inst, M::frame_stamp, uint8_t{0x11});
  g.write(inst, M::flags, uint16_t{0x8});
  call_guest(g, sym::model_instance_draw, inst);
  EXPECT_EQ(log.lines(), std::vector<std::string>{header_get()});
  EXPECT_EQ(g.read(inst, M::frame_stamp), 0x11);
  EXPECT_EQ(g.read(inst, M::flags), 0x8);
}

}  // namespace
