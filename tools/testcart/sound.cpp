// The sound bank, the music sequence and the spoken line. A stand-in until
// the sound lands: nothing.
#include "tools/testcart/cart.h"

namespace testcart {

void add_sound(Cart&) {}

}  // namespace testcart
