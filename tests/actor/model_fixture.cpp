/*
 * Prepares an actor with a small model bank in guest memory and replaces the resource calls with
 * fakes. The resident switches and the random queue are read at each call, so a test can change
 * them after set_up. Lookups that succeed and releases go to the shared log; failed lookups return
 * 0 and leave no line. set_up must run before clip_ids, which writes through the actor address it
 * stores.
 */
#include "tests/actor/model_fixture.h"

#include "game/actor/sym.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"

namespace actortest {

using namespace game::actor;

void ModelBench::set_up() {
  guest::Guest& g = m_t.g;
  m_t.build({kDescCreature});
  a = m_t.actor();
  c = m_t.controller();
  g.write(a, Actor::flags, kActorModelKnown | kActorActive);
  g.write(a, Actor::bank_key, kBankKey);
  g.write(a, Actor::model_key, kModelKey);
  g.write(a, Actor::clip_table_key, kClipTableKey);
  g.write(a, Actor::bank_size, 0x300);
  g.write(a, Actor::model_size, 0x500);
  g.write_u32(kBankHandle, kBankData);
  g.write_u32(kModelHandle, kModelData);
  // The header takes a count, two offsets and a closing 0, 16 bytes in all, so it ends exactly
  // where the first entry begins at 0x10.
  offset_block(kBankData, {kBankData + 0x10, kBankData + 0x30});
  clip_ids({});
  m_t.fake(sym::res_get, [this](guest::Guest& f) {
    const uint32_t key = f.a1();
    uint32_t h = 0;
    if (key == kBankKey && bank_resident) h = kBankHandle;
    if (key == kModelKey && model_resident) h = kModelHandle;
    if (key == kClipTableKey && clip_table_resident) h = kClipTableHandle;
    if (h != 0) m_t.log.note("res_get " + ActorTest::hex(key));
    f.set_v0(h);
  });
  m_t.fake(sym::res_release, [this](guest::Guest& f) { m_t.log.note("release " + ActorTest::hex(f.a1())); });
  m_t.fake(sym::actor_model_fetch, [this](guest::Guest& f) {
    if (model_resident) m_t.log.note("res_get " + ActorTest::hex(kModelKey));
    f.set_v0(model_resident ? kModelHandle : 0);
  });
  // Hands out the queued values in order, then 0 once the queue is empty.
  m_t.fake(sym::rand_next, [this](guest::Guest& f) {
    int32_t v = 0;
    if (!rand_values.empty()) {
      v = rand_values.front();
      rand_values.pop_front();
    }
    f.set_v0(static_cast<uint32_t>(v));
  });
}

void ModelBench::offset_block(uint32_t at, const std::vector<uint32_t>& entries) {
  guest::Guest& g = m_t.g;
  g.write_u32(at, static_cast<uint32_t>(entries.size()));
  // Entries are passed as absolute addresses but stored relative to the block: kBankData + 0x30
  // becomes 0x30.
  for (size_t i = 0; i < entries.size(); i++) g.write_u32(at + 4 + 4 * static_cast<uint32_t>(i), entries[i] - at);
  g.write_u32(at + 4 + 4 * static_cast<uint32_t>(entries.size()), 0);
}

void ModelBench::clip_ids(const std::vector<int32_t>& ids) {
  guest::Guest& g = m_t.g;
  const uint32_t dir = kBankData + 0x30;
  g.write_u32(dir + 4, static_cast<uint32_t>(ids.size()));
  for (size_t i = 0; i < ids.size(); i++) g.write_s32(dir + 8 + 4 * static_cast<uint32_t>(i), ids[i]);
  // The count is kept in both the directory and the actor, and the two must agree.
  g.write(a, Actor::clip_count, static_cast<int16_t>(ids.size()));
}

}  // namespace actortest
