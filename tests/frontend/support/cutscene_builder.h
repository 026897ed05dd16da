// Offers: stored cut-scene sequences and level cut-scene tables built from a
// description (big-endian bytes as the ROM holds them), sequences expanded by
// the game's own load callback on guest memory alone, and the data-image
// constants the player reads.
//
// For tests of the cut-scene player and of the code that asks it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/guest/guest.h"
#include "tests/support/guest_test.h"

namespace cutscenetest {

struct Point {
  float x, y, z;
};

struct StoredShot {
  std::vector<Point> positions;
  std::vector<float> position_times;
  std::vector<Point> targets;
  std::vector<float> target_times;
  uint32_t position_still = 0, target_still = 0;
};
struct OverlayKey {
  float r, g, b, a, time;
};
struct Event {
  float time;
  int32_t list, index;
};
struct FovKey {
  float value, time;
};
struct StoredSequence {
  std::vector<StoredShot> shots;
  std::vector<OverlayKey> overlay;
  std::vector<Event> events;
  std::vector<FovKey> fov;
};

struct Row {
  int32_t level = 0, key = 0, id = 0;
  uint32_t flags = 0;
  float far_distance = 0.0f, bar_aspect = 0.0f;
  int32_t hold_ambience = 0, hold_music = 0;
};

// A shot whose position and target each run through the points at the times.
StoredShot shot(std::vector<Point> positions, std::vector<float> times, std::vector<Point> targets = {},
                std::vector<float> target_times = {});

// A sequence of these shots and nothing else.
inline StoredSequence only(std::vector<StoredShot> shots) { return StoredSequence{std::move(shots), {}, {}, {}}; }

std::vector<uint8_t> build_stored_sequence(const StoredSequence& s);
// The level's OffsetBlock: entry 0 the rows, entry i + 1 sequence i.
std::vector<uint8_t> build_level_table(const std::vector<Row>& rows,
                                       const std::vector<std::vector<uint8_t>>& sequences);
// The header of an OffsetBlock (count and offsets), as the World keeps it.
std::vector<uint8_t> table_header(const std::vector<uint8_t>& table);

// The constants of the data image the player reads: curve constants k1 = k2
// = 1, k3 = 1/6, k6 = 6, blends of 1, smoothstep c1 = 3 and c2 = 1, unit
// scales and offsets 0, colour scales 255.
void write_constants(guest::Guest& g);

// The game's load callback run on stored bytes placed in guest memory, with
// the resource manager's calls and the heap stood in for by bump allocation
// (mem_alloc and mem_free are faked for the Expander's lifetime, so the
// scratch arrays of a curve build come from it too).
class Expander {
 public:
  static constexpr uint32_t kArena = 0x80500000;
  explicit Expander(guest::Guest& g, uint32_t arena = kArena);
  // The expanded CutsceneData's handle; 0 when the callback left the request without data.
  uint32_t expand(const std::vector<uint8_t>& stored);
  // Stored bytes placed in the arena.
  uint32_t place(const std::vector<uint8_t>& bytes);
  bool refuse_unpack = false;
  bool refuse_block = false;       // the expanded block
  int32_t scratch_left = 1000;     // heap blocks that may still be had
  int32_t taken = 0, freed = 0;    // heap blocks
  uint32_t last_stored_data = 0;   // where expand placed the stored bytes
  std::vector<std::string> calls;  // "alloc <size>", "replace 0", "replace new"

 private:
  uint32_t take(uint32_t size);
  uint32_t new_handle(uint32_t data, uint32_t size);

  guest::Guest& m_g;
  uint32_t m_next;
  tftest::Fakes m_fakes;
};

}  // namespace cutscenetest
