// The vertex colour wave of lit models, the model event points and the
// material fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/behaviour/sym.h"
#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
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
using game::render::Vertex;
using worldtest::hex;

// The wave is read from the table the flickering lights use: 64 signed bytes, one per step.
constexpr uint32_t kWave = game::render::light_data::kFlickerTable;

// build() lays out vertex sets and a parallel array of base colours, and colour() reads a vertex
// back after the animation has run. Starting colours differ from the base colours, so an untouched
// vertex can be told from one reset to its base.
class VertexColoursTest : public tftest::GuestTest {
 protected:
  // A block of vertex sets of the given sizes; vertex k (over all sets) has
  // flag flags[k], colour (1, 2, 3, 77) and base colour base[k].
  struct Vert {
    uint16_t flag;
    uint8_t r, g, b;  // base colour
  };
  // Call it once per test: vertices is appended to, so after a second call colour(0) would still
  // read the first block.
  void build(const std::vector<std::vector<Vert>>& sets) {
    std::vector<worldtest::EntryBuilder> entries;
    uint32_t total = 0;
    for (const auto& s : sets) {
      // The set is captured by value because the builder is stored and run later. It records each
      // vertex's address as it lays it down, which numbers the vertices across all sets.
      entries.push_back([this, s](guest::Guest& fg, worldtest::GuestArena& a) {
        const uint32_t set = a.take(fg, 8 + Vertex::size * static_cast<uint32_t>(s.size()));
        fg.write_u32(set + 4, static_cast<uint32_t>(s.size()));
        for (uint32_t i = 0; i < s.size(); i++) {
          const uint32_t v = set + 8 + Vertex::size * i;
          vertices.push_back(v);
          fg.write(v, Vertex::flag, s[i].flag);
          fg.write(v, Vertex::r, uint8_t{1});
          fg.write(v, Vertex::g, uint8_t{2});
          fg.write(v, Vertex::b, uint8_t{3});
          fg.write(v, Vertex::c3, uint8_t{77});
        }
      });
      total += static_cast<uint32_t>(s.size());
    }
    block = worldtest::put_offset_block(g, arena, entries);
    // Four bytes per vertex in one array without gaps between the sets, so the first vertex of the
    // second set follows the last of the first.
    base = arena.take(g, 4 * total);
    uint32_t k = 0;
    for (const auto& s : sets)
      for (const Vert& v : s) {
        g.write_u8(base + 4 * k, v.r);
        g.write_u8(base + 4 * k + 1, v.g);
        g.write_u8(base + 4 * k + 2, v.b);
        // A filler unlike the 77 in c3: if the animation copied the fourth base byte too, the
        // result would be 0xEE.
        g.write_u8(base + 4 * k + 3, 0xEE);
        k++;
      }
  }
  std::vector<uint8_t> colour(uint32_t k) const {
    const uint32_t v = vertices[k];
    return {g.read(v, Vertex::r), g.read(v, Vertex::g), g.read(v, Vertex::b), g.read(v, Vertex::c3)};
  }

  worldtest::GuestArena arena{worldtest::kArena};
  uint32_t block = 0, base = 0;
  std::vector<uint32_t> vertices;
};

TEST_F(VertexColoursTest, AnOddFrameChangesNothing) {
  build({{{0x10, 100, 100, 100}}});
  // A flat wave of 9 would turn the vertex into 109 on an even frame, whatever its phase, so the
  // unchanged colour can only come from the odd frame.
  for (uint32_t i = 0; i < 64; i++) g.write_s8(kWave + i, 9);
  game::kernel::words::frame_counter.set(g, 7);
  call_guest(g, sym::vertex_colours_animate, block, base);
  EXPECT_EQ(colour(0), (std::vector<uint8_t>{1, 2, 3, 77}));
}

TEST_F(VertexColoursTest, FlaggedVerticesGetBasePlusTheShiftedWave) {
  // Even, so the animation runs, and close enough to 64 that all three phases wrap round the
  // table.
  const uint32_t F = 62;
  // Phase code 1: index (4 + 62) & 63 = 2; code 2: 8 + 62 -> 6; code 7: 28 + 62 -> 26.
  g.write_s8(kWave + 2, 10);
  // The lowest value a signed byte holds; reading it as unsigned or shifting it without its sign
  // would brighten the vertex instead of darkening it.
  g.write_s8(kWave + 6, -128);
  g.write_s8(kWave + 26, 100);
  // The phase code is in bits 4 to 6 of the flag and the shift in bits 2 and 3: 0x2C is code 2
  // with shift 3. 0x80 lies above the code, which leaves it 0.
  build({{{0x10, 100, 50, 0},     // code 1, shift 0: +10
          {0x00, 9, 9, 9},        // not animated, still counted
          {0x2C, 200, 16, 10}},   // code 2, shift 3: -128 >> 3 = -16, the blue clamped at 0
         {{0x70, 200, 155, 156},  // code 7, shift 0: +100, red and green clamped at 255
          {0x80, 1, 1, 1}}});     // lighting flag only: not animated
  game::kernel::words::frame_counter.set(g, F);
  call_guest(g, sym::vertex_colours_animate, block, base);
  EXPECT_EQ(colour(0), (std::vector<uint8_t>{110, 60, 10, 77}));
  EXPECT_EQ(colour(1), (std::vector<uint8_t>{1, 2, 3, 77}));
  // 200 - 16 is 184, 16 - 16 is exactly 0 and 10 - 16 is held at 0. The base comes from slot 2, so
  // the vertex that is not animated still uses up its slot; otherwise 9, 9, 9 would be the base
  // here.
  EXPECT_EQ(colour(2), (std::vector<uint8_t>{184, 0, 0, 77}));
  // 300 and 256 are held at 255, while 155 + 100 lands on it exactly. This vertex opens the second
  // set and uses slot 3, so the base index does not restart with a set.
  EXPECT_EQ(colour(3), (std::vector<uint8_t>{255, 255, 255, 77}));
  EXPECT_EQ(colour(4), (std::vector<uint8_t>{1, 2, 3, 77}));
}

TEST_F(VertexColoursTest, TheMaterialFillCopiesTheRecordAndLeavesIndexMinusOneUntextured) {
  using game::render::Material;
  using game::render::RomMaterial;
  const uint32_t rom = arena.take(g, RomMaterial::size), part = arena.take(g, Material::size);
  g.write(rom, RomMaterial::batch, 0x00ABCDEFu);
  g.write(rom, RomMaterial::flags, 0x1234u);
  // Eight different bytes, 10 to 17, so that a swapped or skipped one is noticed when they are
  // read back in a row from prim_r.
  for (uint32_t i = 0; i < 8; i++) g.write_u8(rom + RomMaterial::prim + i, static_cast<uint8_t>(10 + i));
  g.write(rom, RomMaterial::s_scale, uint16_t{0x400});
  g.write(rom, RomMaterial::t_scale, uint16_t{0x800});
  tftest::CallLog log;
  // Faked so that no texture is loaded; the line shows which handle was passed and with what
  // index.
  fake(sym::tex_handle_set_world,
       [&](guest::Guest& f) { log.note("texture " + hex(f.a0()) + " " + std::to_string(f.a1())); });

  struct Case {
    const char* name;
    int32_t texture;
    std::vector<std::string> calls;
  };
  const Case cases[] = {{"index -1", -1, {}}, {"index 5", 5, {"texture " + hex(part + Material::tex) + " 5"}}};
  for (const Case& c : cases) {
    log.clear();
    // All ones before each call, so the 0 expected for index -1 must have been written by the
    // fill. With index 5 the key is left to the faked call, which does not write it, so it is not
    // checked.
    g.write(part + Material::tex, game::render::TexHandle::key, 0xFFFFFFFFu);
    g.write(rom, RomMaterial::texture, c.texture);
    call_guest(g, sym::model_inst_from_data, part, rom);
    EXPECT_EQ(log.lines(), c.calls) << c.name;
    if (c.texture == -1) {
      EXPECT_EQ(g.read(part + Material::tex, game::render::TexHandle::key), 0u) << c.name;
    }
    EXPECT_EQ(g.read(part, Material::flags), 0x1234u) << c.name;
    EXPECT_EQ(g.read(part, Material::batch), 0x00ABCDEFu) << c.name;
    for (uint32_t i = 0; i < 8; i++) EXPECT_EQ(g.u8(part + Material::prim_r.off + i), 10 + i) << c.name;
    EXPECT_EQ(g.read(part, Material::s_scale), 0x400) << c.name;
    EXPECT_EQ(g.read(part, Material::t_scale), 0x800) << c.name;
  }
}

// The model instance, its resource header and a list of two event points are built by hand.
// Fetching, releasing and broadcasting are faked and logged, while the matrix routines are the
// game's, so the world positions come out of the real transform.
class EventPointsTest : public tftest::GuestTest {
 protected:
  static constexpr uint32_t kHeaderKey = 0x00500000, kPointsKey = 0x00500100;

  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_matrix_units(tftest::DataImageWriter(g));
    inst = arena.take(g, ModelInstance::size);
    g.write(inst, ModelInstance::header_key, kHeaderKey);
    // The instance's matrix: a translation by (100, 200, 300).
    {
      // A scratch matrix of 16 floats on the guest stack, given back at the end of the block; the
      // instance keeps just the fixed-point form made from it.
      guest::GuestFrame f(g, 64);
      call_guest(g, sym::mtx_translation, f.addr(), 100.0f, 200.0f, 300.0f);
      call_guest(g, sym::mtx_to_fixed, f.addr(), inst + ModelInstance::placement);
    }
    // Header: entry 3 of 4 is the point list, its offsets relative to the key.
    header = arena.take(g, 24);
    g.write_u32(header, 4);
    // Entry 3 starts 0x100 past the header's key, which is the points' own key. The fifth offset
    // marks its end, so the difference of the last two is the length of the list.
    const uint32_t offsets[] = {0, 0, 0, kPointsKey - kHeaderKey, kPointsKey - kHeaderKey + 8 + 2 * EventPoint::size};
    for (uint32_t i = 0; i < 5; i++) g.write_u32(header + 4 + 4 * i, offsets[i]);
    header_handle = handle(header);
    list = arena.take(g, 8 + 2 * EventPoint::size);
    g.write(list, EventPointList::count, 2u);
    // Id 3 is broadcast when all points are asked for, id 8 in either case, so one of each is
    // enough to tell the two modes apart.
    const uint16_t ids[] = {3, 8};
    for (uint32_t i = 0; i < 2; i++) {
      const uint32_t p = list + 8 + i * EventPoint::size;
      g.write(p, EventPoint::message, ids[i]);
      // The points differ in x and in both arguments, so the order and the pairing of values show
      // in the log. Through the translation they land at (101, 202, 303) and (102, 202, 303).
      g.write_f32(p + EventPoint::position, 1.0f + i);
      g.write_f32(p + EventPoint::position + 4, 2.0f);
      g.write_f32(p + EventPoint::position + 8, 3.0f);
      g.write(p, EventPoint::arg_a, 0xA0u + i);
      g.write(p, EventPoint::arg_b, 0xB0u + i);
    }
    list_handle = handle(list);

    fake(sym::res_get,
         [this](guest::Unread, uint32_t key, uint32_t size, uint32_t flags, uint32_t, uint32_t, guest::Unread,
                uint32_t) -> uint32_t {
           log.note("get " + hex(key) + " " + std::to_string(size) + " " + std::to_string(flags));
           // Without points_present the list's key gives 0, the answer for a resource that has not
           // arrived; the header is there in both cases.
           return key == kHeaderKey ? header_handle : (key == kPointsKey && points_present ? list_handle : 0u);
         });
    fake(sym::res_release, [this](guest::Unread, uint32_t h) { log.note("release " + hex(h)); });
    fake(sym::msg_broadcast, [this](uint32_t target, uint32_t sender, uint32_t id, guest::Unread, float x, float y,
                                    float z, uint32_t w3, uint32_t w4) {
      log.note("broadcast " + hex(target) + " " + hex(sender) + " " + std::to_string(id) + " " + std::to_string(x) +
               " " + std::to_string(y) + " " + std::to_string(z) + " " + hex(w3) + " " + hex(w4));
    });
  }
  // Wraps a block in a handle, because the resource calls return handles and the data is reached
  // through their data word.
  uint32_t handle(uint32_t data) {
    const uint32_t h = arena.take(g, game::kernel::MemHandle::size_bytes);
    g.write(h, game::kernel::MemHandle::data, data);
    return h;
  }
  std::string broadcast(uint32_t i, const char* at) const {
    // The instance is both target and sender of its own broadcasts.
    return "broadcast " + hex(inst) + " " + hex(inst) + " " + (i == 0 ? "3" : "8") + " " + at + " " + hex(0xA0 + i) +
           " " + hex(0xB0 + i);
  }

  worldtest::GuestArena arena{worldtest::kArena};
  uint32_t inst = 0, header = 0, header_handle = 0, list = 0, list_handle = 0;
  bool points_present = true;
  tftest::CallLog log;
};

TEST_F(EventPointsTest, PointsBroadcastAtTheirWorldPositionsInListOrder) {
  // The header is asked for with 24 bytes, its count and five offsets of 4 bytes each. The key of
  // the second request can be formed only after the header has been read, which fixes the order.
  const std::string gets[] = {"get " + hex(kHeaderKey) + " 24 8", "get " + hex(kPointsKey) + " 64 0"};
  const std::string first = "101.000000 202.000000 303.000000", second = "102.000000 202.000000 303.000000";
  struct Case {
    const char* name;
    uint32_t all;
    std::vector<std::string> broadcasts;
  };
  const Case cases[] = {{"every-tick points only", 0, {broadcast(1, second.c_str())}},
                        {"all points", 1, {broadcast(0, first.c_str()), broadcast(1, second.c_str())}}};
  for (const Case& c : cases) {
    log.clear();
    call_guest(g, sym::model_instance_fire_points, inst, c.all);
    std::vector<std::string> expected = {gets[0], gets[1]};
    expected.insert(expected.end(), c.broadcasts.begin(), c.broadcasts.end());
    // Both resources are held until the last broadcast and released in the reverse order of the
    // gets.
    expected.push_back("release " + hex(list_handle));
    expected.push_back("release " + hex(header_handle));
    EXPECT_EQ(log.lines(), expected) << c.name;
  }
}

TEST_F(EventPointsTest, APendingPointListBroadcastsNothing) {
  points_present = false;
  call_guest(g, sym::model_instance_fire_points, inst, 1u);
  // The header must be given back even when the list is missing, or it would stay held after each
  // attempt. No release is expected for the 0 handle.
  EXPECT_EQ(log.count("release " + hex(header_handle)), 1);
  EXPECT_EQ(log.lines().size(), 3u);  // two gets, one release
}

}  // namespace
