// What the actors' in-process tests count of the model objects in flight.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "game/records/player/object_records.h"

namespace actorstest {

// The model objects of `type` in flight, on any of the pool's active lists.
template <class G>
int objects_of(const G& g, int32_t type) {
  using game::player::ObjectInstance;
  using game::player::ObjectPool;
  int n = 0;
  for (uint32_t l = 0; l < ObjectPool::kActiveLists; l++)
    for (uint32_t o = g.read(ObjectPool::base + ObjectPool::active_list(l), game::kernel::ListHeader::head); o != 0;
         o = g.read(o, ObjectInstance::link_next))
      n += g.read(o, ObjectInstance::type_id) == static_cast<uint16_t>(type) ? 1 : 0;
  return n;
}

}  // namespace actorstest
