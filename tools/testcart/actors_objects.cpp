// The model objects the actors' levels spawn: what a hatcher spits.
#include "game/records/player/object_records.h"
#include "tools/testcart/actors_level.h"
#include "tools/testcart/objects.h"

namespace testcart {

std::vector<ObjectTypeSpec> actors_object_types() {
  namespace po = game::player;
  // The hatcher's spit: a small blob thrown ahead that falls and is gone in a second.
  ObjectTypeSpec spit;
  spit.id = actors::creatures::kSpitObject;
  spit.flags = po::kTypeIdentity;
  spit.directions = {{{0.0f, 0.0f}, {0.5f, 0.0f}, {-1.0f, 0.0f}}};
  spit.speed = {6.0f, 0.0f};
  spit.gravity = {-0.3f, 0.0f};
  spit.life = 30;
  spit.draw_class = po::kNotDrawn;
  return {spit};
}

}  // namespace testcart
