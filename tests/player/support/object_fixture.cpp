/*
 * Builds the guest memory that object tests run against: math constants, a table of object types
 * and an allocated object pool, with recorders standing in for the routines the objects call.
 * set_up comes first; add_type calls then fill type records one after another in fixed memory, and
 * build_types writes the block's header and id list and hands the block to the pool's init
 * routine. spawn relies on that order. The list getters read the pool back from guest memory, so
 * they show its state at the moment of the call.
 */
#include "tests/player/support/object_fixture.h"

#include "game/actor/sym.h"
#include "game/collision/sym.h"
#include "game/guest/call.h"
#include "game/kernel/list.h"
#include "game/math/matrix.h"
#include "game/math/mtx_build.h"
#include "game/math/mtx_edit.h"
#include "game/math/quat.h"
#include "game/math/random.h"
#include "game/math/sdk_mtx.h"
#include "game/math/vector.h"
#include "tests/math/support/data_image.h"
#include "game/os/sym.h"
#include "game/player/objects.h"
#include "game/player/sym.h"
#include "game/render/sym.h"
#include "game/sound/sym.h"
#include "game/world/sym.h"

namespace playertest {

using game::player::ObjectInstance;
using game::player::ObjectPool;
using game::player::ObjectSpawnParams;
using game::player::ObjectType;
using guest::Guest;

namespace {
// The id list starts at kEntry1 + 8 and must end before kEntry2: (0x400 - 0x28) / 4 leaves room
// for 246 ids.
constexpr uint32_t kEntry1 = kTypeBlock + 0x20, kEntry2 = kTypeBlock + 0x400;
constexpr uint32_t kRecordData = 0x100;
// Sub-record offsets inside a record's data area, by ObjectType pointer field.
struct SubArea {
  uint32_t field, off;
};
// Every offset stays below kRecordData, so an area starts inside its own record's data; the last
// has 0x40 bytes before the data of record j + 1.
constexpr SubArea kSubAreas[] = {{0x18, 0x00}, {0x1C, 0x10}, {0x20, 0x30}, {0x24, 0x60},
                                 {0x28, 0x70}, {0x2C, 0x90}, {0x30, 0xB0}, {0x34, 0xC0}};
}  // namespace

void write_object_math_data(tftest::DataImageWriter d) {
  using namespace game::math;
  for (uint32_t one : {matrix_data::kInverseOne,      matrix_data::kAffineOne,
                       mtx_build_data::kIdentityOne,  mtx_build_data::kTranslationOne,
                       mtx_build_data::kScalingOne,   mtx_build_data::kAxisOne,
                       mtx_build_data::kRphOne,       mtx_build_data::kRotationXOne,
                       mtx_build_data::kRotationYOne, mtx_build_data::kRotationZOne,
                       mtx_build_data::kDirectionOne, mtx_edit_data::kPrescaleCopyOne,
                       mtx_edit_data::kSwapRowsOne,   mtx_edit_data::kSwapColsOne,
                       quat_data::kDirIdentityW,      quat_data::kDirUnit,
                       quat_data::kDirAxisUnit,       quat_data::kNormalizeOne,
                       quat_data::kMatrixOne,         vector_data::kUnitLength,
                       vector_data::kNormalLength})
    d.put_f32(one, 1.0f);
  d.put_f32(quat_data::kDirHalf, 0.5f);
  d.put_f32(quat_data::kDirNearMinusZ, 0.9999f);
  d.put_f32(quat_data::kDirNearPlusZ, 0.9999f);
  d.put_f32(mtx_build_data::kDirectionVerticalDown, 0.9999f);
  d.put_f32(mtx_build_data::kDirectionVerticalUp, 0.9999f);
  d.put_f32(mtx_build_data::kDirectionVerticalRow, 1.0f);
  // Offset 4 is the second float of the vector; its other components are not written here.
  d.put_f32(mtx_build_data::kDirectionUp + 4, 1.0f);
  for (uint32_t scale : {matrix_data::kOffsetScale, matrix_data::kFixedScale, sdk_mtx_data::kToFixedScale})
    d.put_f32(scale, 65536.0f);
  // Undoes the scale above: 1.5 becomes 98304 (0x18000) in 16.16, and 98304 / 65536 is 1.5 again.
  // Both factors are powers of two, so they are exact as floats.
  d.put_f32(sdk_mtx_data::kFromFixedScale, 1.0f / 65536.0f);
  d.put_f32(random_data::kRangeScale, 1.0f / 32768.0f);
  d.put_f32(random_data::kFloatScale, 1.0f / 32768.0f);
  mathtest::write_trig_data(d);
}

// Steps first and takes the output from the new state. A HostRandom started from rand_state()
// therefore stays level with the guest only while both make the same number of draws.
int32_t HostRandom::next() {
  m_state = game::math::rand_step(m_state);
  return game::math::rand_output(m_state);
}

void ObjectBench::set_up() {
  guest::Guest& g = m_g;
  // Record indices come from the size of m_ids, so a repeated set_up has to start again at record
  // 0.
  m_ids.clear();
  write_object_math_data(tftest::DataImageWriter(g));
  struct Row {
    uint32_t addr;
    const char* name;
    int words;
  };
  static const Row kRows[] = {
      {sym::tex_handle_init, "tex_handle_init", 1},
      {sym::tex_handle_set_world, "tex_handle_set_world", 2},
      {sym::model_record_attach, "model_record_attach", 3},
      {sym::model_node_position, "model_node_position", 2},
      {sym::dyn_light_release, "dyn_light_release", 2},
      {sym::sound_play_at, "sound_play_at", 6},
      {sym::region_query, "region_query", 2},
      {sym::ceiling_height, "ceiling_height", 3},
      {sym::tri_align_quat, "tri_align_quat", 2},
      {sym::ceiling_align_quat, "ceiling_align_quat", 2},
      {sym::tri_edge_yaw, "tri_edge_yaw", 2},
      {sym::projectile_aim, "projectile_aim", 5},
      {sym::actor_collision_height, "actor_collision_height", 1},
      {sym::actor_desc_bit14_0080, "actor_desc_bit14_0080", 1},
      {sym::actor_desc_bit14_0200, "actor_desc_bit14_0200", 1},
  };
  for (const Row& r : kRows) m_t.record(r.addr, r.name, r.words);
  // The extra step runs after the default answer has been put in v0, so kLightSlot wins over a
  // result set under this name.
  m_t.record(sym::dyn_light_add, "dyn_light_add", 2, [](Guest& tg) { tg.set_v0(kLightSlot); });
  // actor_place_at: the goal, noted, written through the two pointers with floor "place_floor".
  m_t.record(sym::actor_place_at, "actor_place_at", 8, [this](Guest& tg) {
    // Words 4 and 5 are the first two stack arguments, as a0 to a3 hold words 0 to 3. The goal is
    // copied as raw bits, and a test that sets no place_floor gets 0.
    const uint32_t pos = tg.stack_arg(4), floor = tg.stack_arg(5);
    tg.write_u32(pos, tg.a1()), tg.write_u32(pos + 4, tg.a2()), tg.write_u32(pos + 8, tg.a3());
    tg.write_u32(floor, m_t.result["place_floor"]);
  });
  // A 64-bit answer goes back as a pair, high word in v0 and low word in v1, so the default clock
  // gives 1 and 2. The member is read at call time, so a test can move it between calls.
  m_t.fake(sym::get_time_recomp, [this](Guest& tg) {
    tg.set_v0(static_cast<uint32_t>(clock >> 32));
    tg.set_gpr(reg::v1, static_cast<uint32_t>(clock));
  });
  // Comes last so that the recorders are in place for whatever the allocation calls.
  game::guest::call_guest(g, sym::objects_pool_alloc, pool);
}

uint32_t ObjectBench::add_type(int32_t id) {
  const uint32_t j = static_cast<uint32_t>(m_ids.size());
  m_ids.push_back(id);
  // The same j places the record, its data area and its id in the list that build_types writes;
  // this shared index is what ties them together.
  const uint32_t t = kEntry2 + game::player::kObjectTypeRecords + ObjectType::size * j;
  const uint32_t data = kTypeData + kRecordData * j;
  for (const SubArea& a : kSubAreas) m_g.write_u32(t + a.field, data + a.off);
  m_g.write(t, ObjectType::model, -1);
  m_g.write(t, ObjectType::light, -1);
  const uint32_t p = params(t);
  m_g.write(p, ObjectSpawnParams::life, 10);
  m_g.write(p, ObjectSpawnParams::chance, 100);
  m_g.write(p, ObjectSpawnParams::count, 1);
  m_g.write(p, ObjectSpawnParams::selector, 4);
  return t;
}

uint32_t ObjectBench::params(uint32_t type) { return sub(type, ObjectType::params.off); }
// Works by arithmetic, without reading the pointer back: record 2 with field 0x20 gives 0x80372000
// + 0x200 + 0x30 = 0x80372230. The type must be an address that add_type returned; a field outside
// kSubAreas gives 0.
uint32_t ObjectBench::sub(uint32_t type, uint32_t field_off) {
  const uint32_t j = (type - kEntry2 - game::player::kObjectTypeRecords) / ObjectType::size;
  for (const SubArea& a : kSubAreas)
    if (a.field == field_off) return kTypeData + kRecordData * j + a.off;
  return 0;
}

// The offsets in the header are relative to kTypeBlock: 0x10, 0x20 and 0x400. Types added after
// this call are not in the block's count until it is called again.
void ObjectBench::build_types() {
  m_g.write_s32(kTypeBlock, 3);
  m_g.write_u32(kTypeBlock + 4, 0x10);
  m_g.write_u32(kTypeBlock + 8, kEntry1 - kTypeBlock);
  m_g.write_u32(kTypeBlock + 12, kEntry2 - kTypeBlock);
  m_g.write_s32(kEntry1 + 4, static_cast<int32_t>(m_ids.size()));
  for (size_t i = 0; i < m_ids.size(); i++) m_g.write_s32(kEntry1 + 8 + 4 * static_cast<uint32_t>(i), m_ids[i]);
  game::guest::call_guest(m_g, sym::objects_pool_init, pool, kTypeBlock);
}

int32_t ObjectBench::spawn(int32_t id, game::player::SpawnArgs a) {
  // These two replace whatever the caller put in its copy of the arguments.
  a.pool = pool;
  a.type_id = id;
  return game::player::object_spawn(m_g, a);
}

uint32_t ObjectBench::object_record(uint32_t i) const {
  return m_g.read(pool, ObjectPool::array) + ObjectInstance::size * i;
}

// The bound keeps a looped list from hanging a test: the walk stops at kRecords + 1 entries, so a
// list that is too long shows in the size of the result.
std::vector<uint32_t> ObjectBench::walk(uint32_t list, uint32_t next_off) const {
  std::vector<uint32_t> out;
  for (uint32_t o = m_g.read(list, game::kernel::ListHeader::head); o != 0 && out.size() <= ObjectPool::kRecords;
       o = m_g.u32(o + next_off))
    out.push_back(o);
  return out;
}
std::vector<uint32_t> ObjectBench::active(uint32_t i) const {
  return walk(pool + ObjectPool::active_list(i), ObjectInstance::link_next.off);
}
// The draw list has a link field of its own, so an object can be on it and on an active list at
// once, whereas the active and free lists share link_next.
std::vector<uint32_t> ObjectBench::draw_list() const {
  return walk(pool + ObjectPool::draw_list, ObjectInstance::draw_next.off);
}
std::vector<uint32_t> ObjectBench::free_list() const {
  return walk(pool + ObjectPool::free_list, ObjectInstance::link_next.off);
}
uint32_t ObjectBench::rand_state() const { return m_g.u32(game::math::kRandState); }
void ObjectBench::set_rand_state(uint32_t s) { m_g.write_u32(game::math::kRandState, s); }

}  // namespace playertest
