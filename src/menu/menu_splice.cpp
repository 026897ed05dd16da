#include "src/menu/menu_splice.h"

#include "lib/guest/mem.h"

namespace tf {

namespace {

constexpr uint32_t kWalkEnd = 0x01000000;  // never past the first 16 MiB

bool takes_budget(int& budget) { return budget-- > 0; }

}  // namespace

bool find_menu_insertion_point(const uint8_t* rdram, uint32_t address, int depth, MenuInsertionSearch& search,
                               int& budget) {
  if (depth >= kMenuSearchDepth || (address >> 24) != 0x80 || (address & 7) != 0) return false;
  if (!takes_budget(budget)) return false;
  for (uint32_t offset = address & 0xFFFFFF; offset + 8 <= kWalkEnd; offset += 8) {
    uint32_t at = gmem::kKseg0 | offset;
    uint32_t w0 = gmem::u32(rdram, at), w1 = gmem::u32(rdram, at + 4);
    switch (w0 >> 24) {
      case 0xFF:
        search.image_width = (w0 & 0xFFF) + 1;
        search.colour_image = w1;
        continue;
      case 0xE9:
        search.sync_command = at;
        return true;
      case 0xDE: {
        bool branch = ((w0 >> 16) & 0xFF) != 0;
        if (w1 == kMenuList) {
          search.already_patched = true;
          search.patch_is_branch = branch;
          return true;
        }
        if (find_menu_insertion_point(rdram, w1, depth + 1, search, budget)) return true;
        if (branch) return false;
        continue;
      }
      case 0xDF:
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
    b.append_closing(menu_cmd::kFullSync, 0);
    b.append_closing(menu_cmd::kEndList, 0);
    if (!search.already_patched && search.sync_command) {
      gmem::write_u32(b.rdram, *search.sync_command, menu_cmd::kCallMenuList);
      gmem::write_u32(b.rdram, *search.sync_command + 4, kMenuList);
    }
  } else {
    b.append_closing(menu_cmd::kEndList, 0);
    if (!search.already_patched && search.frame_end_command) {
      gmem::write_u32(b.rdram, *search.frame_end_command, menu_cmd::kBranchToMenuList);
      gmem::write_u32(b.rdram, *search.frame_end_command + 4, kMenuList);
    }
  }
}

}  // namespace tf
