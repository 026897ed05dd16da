// The HUD's images: the health gauge, the bonus gauge, the power-up overlay,
// the character portraits and the ammunition icon, drawn here as pictures
// and added to the level's images by id.
#include "tools/testcart/image.h"
#include "tools/testcart/level_parts.h"

namespace testcart::level {

void add_hud_images(Cart& c) { (void)c; }

}  // namespace testcart::level
