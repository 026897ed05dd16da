// The intro's cut-scene modes on the test cartridge: what the tests need to
// know of them.
#pragma once

#include <cstdint>

namespace testcart {

class Cart;
void add_intro(Cart& c);  // the intro's texts and constants

namespace intro {

// The game modes of the intro, in the order a boot passes them: each
// cut-scene's successor is fixed in the game's code, the mode that serves
// it is the table's.
inline constexpr int32_t kModes[] = {8, 6, 7, 4, 9};
inline constexpr int32_t kCutscenes[] = {85, 100, 90, 110, 111};  // played in those modes
inline constexpr const char* kTitleLine1 = "TUMBLEFORD";
inline constexpr const char* kTitleLine2 = "A TEST CARTRIDGE";
inline constexpr const char* kGreyLineText = "NORVALE";

}  // namespace intro

}  // namespace testcart
