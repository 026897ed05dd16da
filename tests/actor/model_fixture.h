// The part of the model, animation and effect tests: an actor with a
// loaded model whose bank and model resources are served by a res_get fake,
// a clip directory of chosen ids, and rand_next drawing scripted values.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/actor/actor_fixture.h"

namespace actortest {

inline constexpr uint32_t kBankKey = 0x00A10000, kModelKey = 0x00A20000, kClipTableKey = 0x00A30000;
inline constexpr uint32_t kBankHandle = 0x80280000, kModelHandle = 0x80280020, kClipTableHandle = 0x80280040;
inline constexpr uint32_t kBankData = 0x80280100;   // an OffsetBlock: the box, the clip directory
inline constexpr uint32_t kModelData = 0x80281000;  // an OffsetBlock: see model_block

// The model's side of an actor test, as a member: set_up (after the
// fixture's SetUp) builds the actor and serves its resources.
class ModelBench {
 public:
  explicit ModelBench(ActorTest& t) : m_t(t) {}
  void set_up();

  // An OffsetBlock at at whose entries lie at these addresses.
  void offset_block(uint32_t at, const std::vector<uint32_t>& entries);
  // The bank's clip directory holds these ids (the actor's clip count too).
  void clip_ids(const std::vector<int32_t>& ids);
  // rand_next answers these in turn, then 0.
  void script_rand(const std::vector<int32_t>& values) { rand_values.assign(values.begin(), values.end()); }

  uint32_t a = 0, c = 0;
  bool bank_resident = true, model_resident = true, clip_table_resident = true;
  std::deque<int32_t> rand_values;

 private:
  ActorTest& m_t;
};

}  // namespace actortest
