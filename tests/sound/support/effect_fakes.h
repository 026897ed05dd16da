// Offers: fakes of what the sound code meets outside its subsystem: a count
// of the sound lock's takes (the real lock), the sound-effect player
// (recording its calls, with scripted states and allocations) and the
// packed-stream decoder, the nearest View, the View's player, the area
// record, and the speakers' channel start and speech test.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace soundtest {

class EffectFakes {
 public:
  explicit EffectFakes(tftest::Fakes& fakes) : m_fakes(fakes) {}
  void install();

  // The sound-effect player, one line per call in order: "select 3",
  // "state", "play", "stop", "pitch 1.5", "fx 10", "pan 64",
  // "volume 1234", "priority 3 25", "alloc 0x80500100", "free 3".
  tftest::CallLog sfx;
  std::map<int32_t, int32_t> states;  // state per library sound; 0 when not listed
  int32_t next_sound = 0;             // the next allocation's id, then counting up
  bool alloc_fails = false;           // allocations answer -1
  // The packed-stream decoder, in the same log: "wave_open 0x80500000 22050",
  // "wave_stop". The open writes this rate and answers this duration.
  int32_t wave_rate = 16000, wave_duration = 2000000;

  // The other neighbours: "channel_start <speaker> <variant> 0 0".
  tftest::CallLog calls;
  int32_t locks = 0;              // sound_player_lock calls
  uint32_t nearest_view = 0;      // what view_nearest answers
  std::vector<float> nearest_at;  // the positions it was asked about, three floats each
  uint32_t view_player = 0;       // what player_of_view answers
  uint32_t area = 0;              // what world_area_record answers

 private:
  tftest::Fakes& m_fakes;
};

}  // namespace soundtest
