// Finding where the game's frame display list can take the menu, and
// patching it there: the first full sync in execution order becomes a call
// to the menu list, or, in a list without one, its end becomes a branch.
#pragma once

#include <cstdint>
#include <optional>

#include "src/menu/menu_list.h"

namespace tf {

inline constexpr int kMenuSearchBudget = 60000;  // commands over all nested lists
inline constexpr int kMenuSearchDepth = 13;      // lists nested deeper are not walked

struct MenuInsertionSearch {
  std::optional<uint32_t> sync_command;       // guest address of the game's first full sync
  std::optional<uint32_t> frame_end_command;  // its end of list at depth 0
  bool already_patched = false;
  bool patch_is_branch = false;
  uint32_t image_width = 0;   // of the last colour image set before the stop
  uint32_t colour_image = 0;  // guest address
};

// True when the walk stopped at a full sync or an existing patch. The
// budget is shared by the whole walk.
bool find_menu_insertion_point(const uint8_t* rdram, uint32_t address, int depth, MenuInsertionSearch& search,
                               int& budget);

// A search that found somewhere to patch.
inline bool can_patch(const MenuInsertionSearch& s) {
  return s.sync_command || s.frame_end_command || s.already_patched;
}
// Call when the game's list returns after the menu, branch when the menu
// list ends the frame; an existing patch keeps its form.
inline bool use_call_form(const MenuInsertionSearch& s) {
  return s.already_patched ? !s.patch_is_branch : s.sync_command.has_value();
}

// Closes the menu list in the chosen form and, unless the game's list
// already carries it, writes the patch.
void finish_menu_list(MenuListBuilder& b, const MenuInsertionSearch& search, bool call_form);

}  // namespace tf
