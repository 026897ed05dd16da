/*
 * Walks the game's display list in execution order to find where the menu can be attached, then
 * closes the menu list and writes the attaching command. The search must come first, because its
 * result decides the closing form and which game command is overwritten.
 */
#include "src/menu/menu_splice.h"

#include "lib/guest/address.h"
#include "lib/guest/gbi.h"

namespace tf {

namespace {

constexpr uint32_t kWalkEnd = 0x01000000;  // never past the first 16 MiB

bool takes_budget(int& budget) { return budget-- > 0; }

}  // namespace

bool find_menu_insertion_point(const uint8_t* rdram, uint32_t address, int depth, MenuInsertionSearch& search,
                               int& budget) {
  if (depth >= kMenuSearchDepth || (address >> 24) != 0x80 || (address & 7) != 0) return false;
  // Entering a list costs one unit too, so lists that hold nothing but calls still use up the
  // budget.
  if (!takes_budget(budget)) return false;
  for (uint32_t offset = guest::rcp_address(address); offset + 8 <= kWalkEnd; offset += 8) {
    uint32_t at = guest::kseg0(offset);
    const gbi::Cmd c = gbi::read_cmd(rdram, at);
    switch (c.op()) {
      case gbi::Op::set_color_image: {
        const gbi::ImageDesc image = gbi::decode_image(c);
        search.image_width = image.width;
        search.colour_image = image.addr;
        continue;
      }
      case gbi::Op::full_sync: search.sync_command = at; return true;
      case gbi::Op::dl: {
        bool branch = gbi::dl_is_branch(c);
        // Tested before descending: in call form the menu list holds a full sync of its own, which
        // would otherwise be taken for the game's.
        if (c.w1 == kMenuList) {
          search.already_patched = true;
          search.patch_is_branch = branch;
          return true;
        }
        if (find_menu_insertion_point(rdram, c.w1, depth + 1, search, budget)) return true;
        // A branch does not come back, so the commands after it are never executed.
        if (branch) return false;
        continue;
      }
      case gbi::Op::end_dl:
        if (depth == 0) search.frame_end_command = at;
        return false;
      default:
        if (!takes_budget(budget)) return false;
    }
  }
  return false;
}

void finish_menu_list(MenuListBuilder& b, const MenuInsertionSearch& search, bool call_form) {
  if (call_form) {
    // The patch overwrites the game's full sync, so the menu list issues it instead, after its
    // drawing.
    b.append_closing(gbi::full_sync());
    b.append_closing(gbi::end_dl());
    // Written after the list is closed, so the game's list never points at an unfinished one. An
    // existing patch already leads to kMenuList and needs no rewrite.
    if (!search.already_patched && search.sync_command)
      gbi::write_cmd(b.rdram, *search.sync_command, gbi::dl(kMenuList));
  } else {
    b.append_closing(gbi::end_dl());
    if (!search.already_patched && search.frame_end_command)
      gbi::write_cmd(b.rdram, *search.frame_end_command, gbi::branch_dl(kMenuList));
  }
}

}  // namespace tf
