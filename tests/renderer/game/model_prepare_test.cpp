// Model preparation: the prepared model's blocks, compiled geometry, failures; and vertex morphs.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/math/packed_block.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "tests/renderer/game/support/render_fixture.h"
#include "tools/dlkit/dl.h"

namespace {

using gbi::Cmd;
using game::guest::call_guest;
using game::math::OffsetBlock;
using rendertest::Blob;
using rendertest::ModelSpec;
using rendertest::VertexRec;

// Closes each compiled part list, so expected lists have to include it.
constexpr Cmd kEnd{0xDF000000, 0};

// Builds a model in packed form, runs the preparation on it and reads the result back as nested
// offset blocks. The morph tests below use the same fixture, as the arrays they blend come out of
// that preparation.
class ModelPrepareTest : public rendertest::RenderTest {
 protected:
  uint32_t entry(uint32_t block, int32_t i) const { return block + g.read(block, OffsetBlock::offset(i)); }
  uint32_t count(uint32_t block) const { return g.read(block, OffsetBlock::count); }
  std::vector<uint32_t> words(uint32_t addr, uint32_t n) const {
    std::vector<uint32_t> w;
    for (uint32_t i = 0; i < n; i++) w.push_back(g.u32(addr + 4 * i));
    return w;
  }
  Blob bytes(uint32_t addr, uint32_t n) const {
    Blob b(n);
    for (uint32_t i = 0; i < n; i++) b[i] = g.u8(addr + i);
    return b;
  }
  // Goes from the model to its groups, then to one group and one part. Each offset is relative to
  // the block that holds it, so the entry calls must nest in this order.
  uint32_t part(uint32_t model, int32_t group, int32_t p) const {
    return entry(entry(entry(model, game::render::kModelGroups), group), p);
  }
  std::vector<Cmd> list(uint32_t model, int32_t group, int32_t p) const {
    return dlkit::read(rdram, part(model, group, p) + game::render::kPartList);
  }

  // Key k can be told apart by its values: x is 1000 * k plus the record number, y is the negative
  // of that, and the colour bytes change by 50, 10 and -10 per key. The colours are stored as
  // bytes but stand for signed values, which lets the blend be tested with negative numbers. The
  // seed 2 + k matches the key's array number.
  static std::vector<VertexRec> key(int k, uint32_t n = 3) {
    std::vector<VertexRec> v = rendertest::numbered_vertices(n, 2 + k);
    for (uint32_t r = 0; r < n; r++) {
      const auto i = static_cast<int16_t>(r);
      v[r].x = static_cast<int16_t>(1000 * k + i), v[r].y = static_cast<int16_t>(-1000 * k - i), v[r].z = 7;
      v[r].c[0] = static_cast<uint8_t>(-100 + 50 * k), v[r].c[1] = static_cast<uint8_t>(10 * k);
      v[r].c[2] = static_cast<uint8_t>(-10 * k);
    }
    return v;
  }
  // Array 0 comes from the group's vertices and array 1 is added as the second output, so the keys
  // start at array 2. A non-zero odd_count gives key 1 that many records instead of 3, and 0
  // leaves the keys equal in length.
  uint32_t morph_model(int keys, uint32_t odd_count = 0) {
    ModelSpec spec;
    spec.groups.push_back({rendertest::numbered_vertices(3, 0), {{{}, {0x00}}}});
    spec.extra_arrays.push_back(rendertest::numbered_vertices(3, 1));
    for (int k = 0; k < keys; k++) spec.extra_arrays.push_back(key(k, k == 1 && odd_count ? odd_count : 3));
    return prepare(rendertest::rom_model(spec));
  }
  uint32_t array(uint32_t m, int32_t i) const { return entry(entry(m, game::render::kModelVertexArrays), i); }
  void morph(uint32_t m, float time) { call_guest(g, sym::model_morph_build, m, time); }
};

TEST_F(ModelPrepareTest, ThePreparedModelsBlocks) {
  const ModelSpec spec = rendertest::two_group_model();
  texture_table_entry(3, 0x00654300, 0x480);
  const uint32_t m = prepare(rendertest::rom_model(spec));
  ASSERT_NE(m, 0u);
  EXPECT_EQ(unpacks.size(), 1u);
  EXPECT_EQ(unpacks.at(0).second, 1) << "unpacked with keep-in-place";
  // 0x28 header, entry 0 (304), entry 1 (24), groups (280), entries 3, 4, 5 (8, 16, 8), the morph state (8).
  EXPECT_EQ(words(m, 9), (std::vector<uint32_t>{7, 0x28, 344, 368, 648, 656, 672, 680, 688}));
  EXPECT_EQ(last_alloc_size, 688u) << "the block's total size is the size allocated";
  // The word just past the allocation must be untouched, which shows that the preparation did not
  // write beyond the size it asked for.
  EXPECT_EQ(g.u32(m + last_alloc_size), rendertest::kGuardWord);

  const uint32_t arrays = entry(m, 0);
  // A block header is the count plus one offset more than there are entries, rounded up to 8
  // bytes: 4 + 3 * 4 = 12 becomes 16. The arrays take 8 bytes plus 16 per record, so 13 records
  // need 216 and 4 need 72, for a total of 304.
  EXPECT_EQ(words(arrays, 4), (std::vector<uint32_t>{2, 16, 16 + 216, 304}));
  EXPECT_EQ(bytes(entry(arrays, 0), 216), rendertest::vertex_array(spec.groups[0].vertices, false));
  EXPECT_EQ(bytes(entry(arrays, 1), 72), rendertest::vertex_array(spec.groups[1].vertices, false));
  EXPECT_EQ(bytes(entry(m, 1), 24), spec.entry1);
  EXPECT_EQ(bytes(entry(m, 3), 8), spec.entry3);
  EXPECT_EQ(bytes(entry(m, 4), 16), spec.entry4);
  EXPECT_EQ(bytes(entry(m, 5), 8), spec.entry5);
  const uint32_t morph = entry(m, game::render::kModelMorph);
  // The initial stamp is all ones, so a first advance in frame 0 is not mistaken for a repeat
  // within the same frame.
  EXPECT_EQ(g.read(morph, game::render::MorphState::stamp), 0xFFFFFFFFu);
  EXPECT_EQ(g.read(morph, game::render::MorphState::time), 0.0f);

  const uint32_t groups = entry(m, 2);
  EXPECT_EQ(words(groups, 4), (std::vector<uint32_t>{2, 16, 16 + 168, 280}));
  EXPECT_EQ(words(entry(groups, 0), 4), (std::vector<uint32_t>{2, 16, 16 + 80, 168}));
  // A part holds its material at 0x10 and its list at 0x30. Four commands of 8 bytes end it at 80,
  // and the three of the next part at 72.
  EXPECT_EQ(words(part(m, 0, 0), 4), (std::vector<uint32_t>{2, 0x10, 0x30, 80}));
  EXPECT_EQ(words(part(m, 0, 1), 4), (std::vector<uint32_t>{2, 0x10, 0x30, 72}));
  EXPECT_EQ(words(part(m, 1, 0), 4), (std::vector<uint32_t>{2, 0x10, 0x30, 80}));

  // The materials, converted by model_inst_from_data.
  const uint32_t plain = part(m, 0, 0) + game::render::kPartHeader,
                 textured = part(m, 0, 1) + game::render::kPartHeader;
  EXPECT_EQ(g.read(plain, game::render::Material::flags), 0x4u);
  EXPECT_EQ(g.read(plain, game::render::Material::batch), 0x11u);
  EXPECT_EQ(g.read(plain + game::render::Material::tex, game::render::TexHandle::key), 0u);
  EXPECT_EQ(g.read(plain, game::render::Material::prim_a), 40);
  EXPECT_EQ(g.read(textured, game::render::Material::s_scale), 0x800);
  EXPECT_EQ(g.read(textured + game::render::Material::tex, game::render::TexHandle::key), 0x00654300u);
  EXPECT_EQ(g.read(textured + game::render::Material::tex, game::render::TexHandle::size), 0x480u);

  // The vertex cursor runs on across a group's parts: 8, then 5 more records.
  EXPECT_EQ(list(m, 0, 0),
            (std::vector<Cmd>{{0x01008010, 0x02000018}, {0x06000204, 0x00021406}, {0xDA380003, 0x01000040}, kEnd}))
      << dlkit::disasm(list(m, 0, 0));
  // 0x18 skips the 16-byte block header and the array's 8-byte header. The first part used 8
  // records of 16 bytes, so this part must start at 0x98.
  EXPECT_EQ(list(m, 0, 1), (std::vector<Cmd>{{0x0100500A, 0x02000018 + 8 * 16}, {0x05000204, 0}, kEnd}));
  EXPECT_EQ(list(m, 1, 0),
            (std::vector<Cmd>{{0x01004008, 0x020000F0}, {0x02140004, 0x01000200}, {0x05000406, 0}, kEnd}))
      << dlkit::disasm(list(m, 1, 0));
  EXPECT_EQ(replaces.size(), 1u);
}

// Each case is a small byte program compiled to a display list. The models here have one group and
// one part, so its records begin at the same segment address every time.
TEST_F(ModelPrepareTest, GeometryByteCode) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    std::vector<Cmd> want;  // before G_ENDDL; vertex addresses relative to 0x02000018 (group 0's records)
  };
  // The top three bits of a byte choose the operation. In 0x2143 the low five bits are the count 3
  // and the bits above them slot 10; the command stores the end slot 13 doubled, 0x1A. A triangle
  // packs three 5-bit slots, so 0x8543 is 1, 10, 3. Two triangles in a row share one command, but
  // a load in between forces a waiting one out alone. Matrix 3 is 3 * 0x40 = 0xC0 into segment 1.
  // Bytes below 0x20 end the part and leave the rest unread.
  const Case cases[] = {
      {"load 3 vertices into slots 10..12", {0x21, 0x43, 0x00}, {{0x0100301A, 0}}},
      {"load 32 (count 0)", {0x20, 0x00, 0x00}, {{0x01020040, 0}}},
      {"two triangles", {0x80, 0x22, 0x85, 0x43, 0x00}, {{0x06000204, 0x00021406}}},
      {"one triangle", {0x80, 0x22, 0x00}, {{0x05000204, 0}}},
      {"a triangle, then a load", {0x80, 0x22, 0x20, 0x02, 0x00}, {{0x05000204, 0}, {0x01002004, 0}}},
      {"matrix 3", {0x40, 0x03, 0x00}, {{0xDA380003, 0x010000C0}}},
      {"texture coordinates of vertex 2", {0x62, 0x01, 0x00, 0x02, 0x00, 0x00}, {{0x02140004, 0x01000200}}},
      {"0x05 ends the part", {0x20, 0x02, 0x05, 0x20, 0x02, 0x00}, {{0x01002004, 0}}},
      {"0x1F ends the part", {0x1F, 0x80, 0x22, 0x00}, {}},
      {"nothing", {0x00}, {}},
  };
  for (const Case& c : cases) {
    ModelSpec spec;
    // 40 vertices are enough for the largest load, where a count of 0 means 32.
    spec.groups.push_back({rendertest::numbered_vertices(40, 0), {{{}, c.code}}});
    const uint32_t m = prepare(rendertest::rom_model(spec));
    ASSERT_NE(m, 0u) << c.name;
    std::vector<Cmd> want = c.want;
    for (Cmd& w : want)
      if (w.op() == gbi::Op::vtx) w.w1 += 0x02000018;
    want.push_back(kEnd);
    EXPECT_EQ(list(m, 0, 0), want) << c.name << "\n" << dlkit::disasm(list(m, 0, 0));
    // The part's end offset counts the closing command too, as it was added to the expected list
    // just above.
    EXPECT_EQ(g.read(part(m, 0, 0), OffsetBlock::offset(2)), 0x30 + 8 * want.size()) << c.name;
    EXPECT_EQ(g.u32(m + last_alloc_size), rendertest::kGuardWord) << c.name;
    EXPECT_EQ(g.read(m, OffsetBlock::offset(7)), last_alloc_size) << c.name;
  }
}

TEST_F(ModelPrepareTest, FailedLoadsLeaveTheRequestWithoutData) {
  const Blob rom = rendertest::rom_model(rendertest::two_group_model());
  // With no memory for the prepared model, the callback must store handle 0 in the request through
  // a replace call, so whoever asked sees a failed load.
  alloc_fails = true;
  const uint32_t r = make_request(rom);
  call_guest(g, sym::model_prepare_callback, guest::unread, r);
  EXPECT_EQ(g.read(r, game::kernel::LoadRequest::handle), 0u);
  EXPECT_EQ(replaces, (std::vector<std::pair<uint32_t, uint32_t>>{{r, 0}}));

  alloc_fails = false;
  unpack_fails = true;
  // The record of the first failure is cleared, as the second one is expected to make no replace
  // call at all.
  replaces.clear();
  const uint32_t r2 = make_request(rom);
  call_guest(g, sym::model_prepare_callback, guest::unread, r2);
  EXPECT_EQ(g.read(r2, game::kernel::LoadRequest::handle), 0u);
  EXPECT_TRUE(replaces.empty()) << "the unpack has already stored 0";
}

// Morphs: arrays 0 and 1 are the outputs, key k is array 2 + k.
using ModelMorphTest = ModelPrepareTest;

TEST_F(ModelMorphTest, TheTimeWrapsAndBlendsTwoKeysIntoTheParitysArray) {
  const uint32_t m = morph_model(4);
  // 8 + 48 bytes are the array header and three 16-byte records, which is the whole array.
  const Blob even_before = bytes(array(m, 0), 8 + 48), odd_before = bytes(array(m, 1), 8 + 48);
  game::kernel::words::frame_counter.set(g, 321);
  // Parity 1 sends the result to array 1, leaving array 0 for the other parity.
  game::kernel::words::frame_parity.set(g, 1);
  morph(m, 5.25f);
  const uint32_t state = entry(m, game::render::kModelMorph);
  EXPECT_EQ(g.read(state, game::render::MorphState::stamp), 321u);
  // With four keys 5.25 wraps to 1.25: the whole part picks keys 1 and 2, and the fraction weighs
  // key 2 with 64 / 256.
  EXPECT_EQ(g.read(state, game::render::MorphState::time), 1.25f);
  EXPECT_EQ(bytes(array(m, 0), 8 + 48), even_before) << "only the parity's array is written";
  // Keys 1 and 2 with a quarter weight on key 2.
  for (uint32_t r = 0; r < 3; r++) {
    const uint32_t v = array(m, 1) + 8 + 16 * r, before = 8 + 16 * r;
    const auto i = static_cast<int16_t>(r);
    // x goes from 1000 + i to 2000 + i, and a quarter of the way is 1250 + i.
    EXPECT_EQ(g.read(v, game::render::Vertex::x), 1250 + i) << r;
    EXPECT_EQ(g.read(v, game::render::Vertex::y), -1250 - i) << r;
    EXPECT_EQ(g.read(v, game::render::Vertex::z), 7) << r;
    EXPECT_EQ(g.read(v, game::render::Vertex::c0), -38) << r;  // (-50 x 192 + 0 x 64) >> 8
    EXPECT_EQ(g.read(v, game::render::Vertex::c1), 12) << r;   // (10 x 192 + 20 x 64) >> 8
    // (-10 x 192 - 20 x 64) >> 8 is -12.5 before the shift drops the fraction. The shift rounds
    // down, so the result is -13, whereas a division would give -12.
    EXPECT_EQ(g.read(v, game::render::Vertex::c2), -13) << r;
    // Flag, texture coordinates and the last byte stay.
    EXPECT_EQ(bytes(v + 6, 6), Blob(odd_before.begin() + before + 6, odd_before.begin() + before + 12)) << r;
    EXPECT_EQ(g.u8(v + 15), odd_before[before + 15]) << r;
  }
  // A negative time wraps up.
  morph(m, -0.75f);
  // -0.75 + 4 = 3.25, so the stored time stays within the range of the keys.
  EXPECT_EQ(g.read(state, game::render::MorphState::time), 3.25f);
}

TEST_F(ModelMorphTest, WithoutKeysOnlyTheStampChanges) {
  const uint32_t m = morph_model(0);
  // The whole allocation is copied, so a write to any array or offset would show up in the
  // comparison.
  const Blob before = bytes(m, last_alloc_size);
  game::kernel::words::frame_counter.set(g, 9);
  morph(m, 1.5f);
  Blob after = bytes(m, last_alloc_size);
  const uint32_t stamp = entry(m, game::render::kModelMorph) - m;
  EXPECT_EQ(g.read(entry(m, game::render::kModelMorph), game::render::MorphState::stamp), 9u);
  // The four stamp bytes are the one permitted change and are set back before comparing. The time
  // is not exempted, so the 1.5 must not have been stored.
  for (uint32_t i = 0; i < 4; i++) after[stamp + i] = before[stamp + i];
  EXPECT_EQ(after, before);
}

TEST_F(ModelMorphTest, UnequalRecordCountsBlendNothing) {
  // The 2 shortens key 1 alone, so a time between keys 0 and 1 meets arrays of 3 and 2 records.
  const uint32_t m = morph_model(3, 2);
  const Blob even = bytes(array(m, 0), 8 + 48);
  morph(m, 0.5f);  // keys 0 and 1; key 1 has 2 records
  EXPECT_EQ(bytes(array(m, 0), 8 + 48), even);
  // The time is still stored although nothing was blended, unlike in a model without keys.
  EXPECT_EQ(g.read(entry(m, game::render::kModelMorph), game::render::MorphState::time), 0.5f);
}

}  // namespace
