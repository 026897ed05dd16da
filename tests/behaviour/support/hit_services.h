// Offers: fakes of the actor system's and the views' services that hits use,
// at their guest addresses, with values a test sets and records of the calls
// that matter.
//
// actor_scale_magnitude gives `scale` (or the actor's own from scales),
// actor_collision_height and _radius give `height` and `radius`,
// actor_angle_to gives `angle`; actor_nearest_part copies a HitZone whose
// factor is `part_factor` to its output and returns 1, or returns 0 when
// has_part is false; hit_record_fill stores its five words in order, as the
// real routine does; actor_call_hook notes the actor, controller and the
// five HitRecord words; view_shake_start notes its nine arguments.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "tests/support/guest_test.h"

namespace behaviourtest {

struct HookCall {
  uint32_t actor, controller;
  std::array<uint32_t, 5> record;  // source, damage, range bits, kind bits, zone
};

struct ShakeCall {
  uint32_t view;
  float strength[3];
  float radius;
  uint32_t state;
  float origin[3];
};

class HitServices {
 public:
  explicit HitServices(tftest::Fakes& fakes);
  HitServices(const HitServices&) = delete;
  HitServices& operator=(const HitServices&) = delete;

  float scale = 1.0f;
  std::map<uint32_t, float> scales;  // per actor, over scale
  float height = 20.0f;
  float radius = 5.0f;
  float angle = 0.0f;
  bool has_part = true;
  float part_factor = 1.0f;

  std::vector<HookCall> hooks;
  std::vector<ShakeCall> shakes;
  std::vector<uint32_t> part_queries;  // the output address of each actor_nearest_part call
};

}  // namespace behaviourtest
