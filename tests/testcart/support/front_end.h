// Offers: the whole game on the cartridge (whole_game.h) with the front
// end's handles: the menus of the root View and of the player's View, a
// menu's cursor moved to an item, the character picker turned and typed,
// and a player's lives spent down to the game-over menu.
#pragma once

#include <cstdint>
#include <string>

#include "tests/testcart/support/whole_game.h"

namespace cartest {

inline constexpr uint16_t kPadA = 0x8000, kPadB = 0x4000, kPadStart = 0x1000, kPadUp = 0x0800, kPadDown = 0x0400,
                          kPadLeft = 0x0200, kPadRight = 0x0100;

class FrontEndTest : public WholeGameTest {
 protected:
  // The newest menu of a menu list: the root View's (the game's own) by default.
  uint32_t newest(uint32_t manager) const;
  uint32_t top() const;
  int16_t selected(uint32_t manager) const;
  int16_t selected() const;
  // The player's View's menus, where the menus after the last life open.
  uint32_t view_menus() const;
  // As menu_active, on the player's View.
  bool view_menu_active(uint32_t descriptor) const;
  // Retraces until the root View's newest menu is this one and takes input.
  void open(uint32_t descriptor);
  // Down (or another direction) until the item is selected; at most a lap.
  void select_item(int16_t item, uint16_t direction = kPadDown);
  // The character picker turned to each character and A, then to the end mark.
  void type(const std::string& text);
  std::string typed() const;
  std::string text_at(uint32_t at) const;

  int16_t lives() const;
  int16_t hit_points() const;
  int16_t state() const;
  // The player's hit points run out; its own update sees the death.
  void die();
  // Back in play after the level's transition: standing, at the level's start.
  void expect_respawned_at_the_start();
  // Lives lost down to the game-over menu.
  void lose_every_life();
};

}  // namespace cartest
