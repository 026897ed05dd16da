// Offers: stored clips converted by the game's own load callback on guest
// memory alone (the resource manager's calls stood in for), and animation
// states pointed at a converted clip.
//
// For tests of sampling, time and pose building that need a ready clip but
// not the loading path; the conversion through the real resource manager is
// shown by the animation tests themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/guest/guest.h"

namespace animtest {

class ClipLoader {
 public:
  static constexpr uint32_t kArena = 0x80500000;  // stored and converted clips, bump-allocated
  explicit ClipLoader(guest::Guest& g, uint32_t arena = kArena) : m_g(g), m_next(arena) {}

  // The converted clip's MemHandle, marked referenced so that the clip is
  // ready; 0 when the conversion left the request without one. The
  // allocation is refused when refuse_alloc is set.
  uint32_t load(const std::vector<uint8_t>& stored);
  bool refuse_alloc = false;
  // What the callback asked of the resource manager, in order:
  // "unpack", "alloc <size>", "replace <handle or 0>", "free <handle>".
  std::vector<std::string> calls;
  uint32_t last_stored_handle = 0;

 private:
  uint32_t take(uint32_t size);
  uint32_t new_handle(uint32_t data, uint32_t size);

  guest::Guest& m_g;
  uint32_t m_next;
};

// The state plays the clip of handle at time: clip 0, frame count and loop
// word from the clip, handle set, flags 0.
void play(guest::Guest& g, uint32_t state, uint32_t handle, float time = 0.0f);

}  // namespace animtest
