// The action mapping (0x0022BE18, 0x0022C23C): a player's controller events
// become five action words and analog movement by the player's control
// layout.
#include "game/guest/registry.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/records/kernel/kernel_words.h"

namespace game::kernel {

namespace {

using CR = ControllerRecord;
using PI = PlayerInput;
using namespace action_map_data;

// Action bits the movement reads (C buttons in the UP-TILT layout; the
// table's values in GREY-WING).
constexpr uint32_t kMoveRight = kButtonCRight, kMoveLeft = kButtonCLeft;
constexpr uint32_t kMoveBack = kButtonCDown, kMoveForward = kButtonCUp;

// The order fixes what each action word means: the movement code reads index 0 as held, 1 as
// pressed and 3 as doubled.
constexpr Field<uint32_t> kPublished[] = {CR::pub_held, CR::pub_pressed, CR::pub_clicked, CR::pub_doubled,
                                          CR::pub_repeated};
// map_actions indexes this array up to the count of action words.
static_assert(sizeof kPublished / sizeof kPublished[0] == PI::actions.count);

float signed_square(float v) { return v * (v < 0.0f ? -v : v); }

void map_actions(Guest& g, uint32_t input, uint32_t c, bool through_table) {
  for (uint32_t i = 0; i < PI::actions.count; i++) {
    const uint32_t w = g.read(c, kPublished[i]);
    if (!through_table) {
      g.write(input, PI::actions[i], w);
      continue;
    }
    uint32_t action = 0;
    // The table is a run of 8-byte pairs, a button mask and then the action bits it gives, ended
    // by a zero mask. Any one bit of the mask is enough, several matching pairs combine, and a
    // button no pair names is dropped.
    for (uint32_t pair = input::kActionTable; g.u32(pair) != 0; pair += 8)
      if (w & g.u32(pair)) action |= g.u32(pair + 4);
    g.write(input, PI::actions[i], action);
  }
}

// Here look is an angle kept from call to call: held buttons move it at a rate scaled by the frame
// step, and a double press starts its return towards zero.
void move_grey_wing(Guest& g, uint32_t input, uint32_t c) {
  using namespace grey_wing;
  const uint32_t held = g.read(input, PI::actions[0]), pressed = g.read(input, PI::actions[1]);
  const uint32_t doubled = g.read(input, PI::actions[3]);
  const float step = words::frame_step.get(g);
  g.write(input, PI::turn, g.read(c, CR::smooth_x) * kTurnScale.get(g));
  float look = g.read(input, PI::look);
  uint32_t returning = g.read(input, PI::look_return);
  if (held & kMoveForward) {
    look = look + step * kLookUpRate.get(g);
    if (look > kLookUpMax.get(g)) look = kLookUpMax.get(g);
    // Only a fresh press cancels a running return; a button merely kept down moves look while the
    // return goes on pulling it back.
    if (pressed & kMoveForward) returning = 0;
  } else if (held & kMoveBack) {
    look = look - step * kLookDownRate.get(g);
    if (look < kLookDownMin.get(g)) look = kLookDownMin.get(g);
    if (pressed & kMoveBack) returning = 0;
  }
  // Tested after the cancels above, so when a button is both pressed and doubled in one call the
  // return starts.
  if (doubled & (kMoveForward | kMoveBack)) returning = 1;
  if (returning != 0) {
    // Takes off a share of what is left, so the return slows as it nears zero: with rate times
    // step at 0.1, a look of 10 goes to 9, then 8.1.
    look = look - look * kLookReturnRate.get(g) * step;
    // A proportional return need not reach zero exactly, so it ends once look is within a small
    // limit, with one limit for each sign. The remainder stays in look.
    if ((look >= 0.0f && look < kLookReturnEndAbove.get(g)) || (look < 0.0f && -look < kLookReturnEndBelow.get(g)))
      returning = 0;
  }
  g.write(input, PI::look, look);
  g.write(input, PI::look_return, returning);
  // Right wins when both are held.
  g.write(input, PI::strafe,
          (held & kMoveRight)  ? kStrafeRight.get(g)
          : (held & kMoveLeft) ? kStrafeLeft.get(g)
                               : 0.0f);
  g.write(input, PI::forward, static_cast<float>(g.read(c, CR::stick_y)) * kForwardScale.get(g));
}

// Unlike the other layout, look is set afresh from the stick on each call and nothing accumulates;
// the return flag is not touched.
void move_up_tilt(Guest& g, uint32_t input, uint32_t c) {
  using namespace up_tilt;
  const uint32_t held = g.read(input, PI::actions[0]);
  const float k = kStickScale.get(g);
  const float turn = g.read(c, CR::smooth_x) * k, look = g.read(c, CR::smooth_y) * k;
  const float strafe = (held & kMoveRight) ? kStrafeRight.get(g) : (held & kMoveLeft) ? kStrafeLeft.get(g) : 0.0f;
  const float forward = (held & kMoveForward) ? kForward.get(g) : (held & kMoveBack) ? kBack.get(g) : 0.0f;
  // Squaring comes after scaling, so the scale and the button constants count squared in the
  // result: a strafe constant of 0.5 is stored as 0.25.
  g.write(input, PI::strafe, signed_square(strafe));
  g.write(input, PI::forward, signed_square(forward));
  g.write(input, PI::turn, signed_square(turn));
  g.write(input, PI::look, signed_square(look));
}

}  // namespace

/// 0x0022BE18 action_map: a0 PlayerInput, a1 the player's control options
/// (byte +1 the layout). GREY-WING maps the events through the game's action
/// table; other layouts take them as they are.
void action_map(Guest& g, uint32_t input, uint32_t options) {
  const int8_t layout = g.s8(options + 1);
  const uint32_t c = g.read(input, PI::controller);
  // Must come before the movement, which reads the action words written here and not the
  // controller's own.
  map_actions(g, input, c, layout == kLayoutGreyWing);
  // Any other layout gets its action words only; turn, look, strafe and forward keep their earlier
  // values.
  if (layout == kLayoutGreyWing)
    move_grey_wing(g, input, c);
  else if (layout == kLayoutUpTilt)
    move_up_tilt(g, input, c);
}
GUEST_ROUTINE(action_map);

/// 0x0022C23C action_record_init: a0 PlayerInput, a1 its ControllerRecord;
/// everything else 0.
void action_record_init(Guest& g, uint32_t input, uint32_t record) {
  // The fill clears the controller word too, so the record is written after it. action_map reads
  // its events through that word.
  g.fill(input, 0, PI::size);
  g.write(input, PI::controller, record);
}
GUEST_ROUTINE(action_record_init);

}  // namespace game::kernel
