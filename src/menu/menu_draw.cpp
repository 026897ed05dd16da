// The menu's drawing into each frame: the search for the frame's insertion
// point, the menu list (or, while closed, the frame-rate counter) and the
// main list's layout.

#include "src/menu/controls_page.h"
#include "src/menu/menu_splice.h"
#include "src/menu/settings_menu.h"
#include "src/shared/log.h"

namespace tf {

namespace {

constexpr int kDebugDraws = 12;
// The fifteenth row starts at 59 + 14 * 16.4 = 288.6 and its highlight ends at 302.8, just above
// the rule at 308. A new row or a larger step would run into it.
constexpr float kRowTop = 59.0f, kRowStep = 16.4f;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kLabelColour = 0xE8EBF2FF, kQuitLabelColour = 0xFF7878FF;
constexpr uint32_t kValueColour = 0x8CC0FFFF, kArrowColour = 0x969EB0FF, kHintColour = 0x737A8CFF;
constexpr uint32_t kRuleColour = 0xFFFFFF16;

}  // namespace

// Holds the mutex for the whole draw, as the page drawing it calls expects. A closed menu draws at
// most the counter.
void SettingsMenu::draw(uint8_t* rdram, uint32_t dl) {
  std::lock_guard<std::mutex> lock(m_mutex);
  SettingsMenuState& st = m_state;
  if (!st.open.load()) {
    if (settings().fps_counter) {
      FrameCounts now{m_services.clock_ms(), m_services.game_frames(), m_services.shown_frames()};
      draw_frame_rate_counter(rdram, dl, m_counter, now, st.counter_reset, m_text);
    } else {
      // Keeps the reset armed while the counter is off, so switching it on starts a fresh
      // measurement, not one spanning the time it was off.
      st.counter_reset = true;
    }
    return;
  }
  st.counter_reset = true;  // the counter starts afresh once the menu closes
  MenuInsertionSearch search;
  int budget = kMenuSearchBudget;
  find_menu_insertion_point(rdram, dl, 0, search, budget);
  // Limits the log to the first 12 draws with the menu open; closed frames return earlier and are
  // not counted.
  if (m_services.debug && m_debug_lines < kDebugDraws) {
    m_debug_lines++;
    log_line(LogTag::tf, "menu draw: list %08X sync %d end %d patched %d branch %d width %u budget %d", dl,
             search.sync_command ? 1 : 0, search.frame_end_command ? 1 : 0, search.already_patched ? 1 : 0,
             search.patch_is_branch ? 1 : 0, search.image_width, budget);
  }
  // Without a place in the list the tick stays old, so the game hold gives up.
  if (!can_patch(search)) return;
  bool call_form = use_call_form(search);
  st.last_drawn_tick.store(m_services.clock_ms());
  st.last_drawn_image.store(search.colour_image);
  MenuListBuilder b = begin_menu_list(rdram, menu_scale(search.image_width));
  if (st.page == kControlsPage) {
    int slot_counter = 0;
    draw_controls_page(rdram, b, slot_counter, *this);
  } else {
    draw_main_list(rdram, b);
  }
  finish_menu_list(b, search, call_form);
}

// Draws from back to front: panel, highlight bar, then the texts over them.
void SettingsMenu::draw_main_list(uint8_t* rdram, MenuListBuilder& b) {
  const SettingsMenuState& st = m_state;
  draw_menu_panel(b, 70.0f, 410.0f);
  float t = kRowTop + kRowStep * static_cast<float>(st.selected_item);
  draw_highlight_bar(b, 78.0f, t - 2.2f, 402.0f, t + 14.2f);

  textured_combine(b);
  set_prim_colour(b, kWhite);
  m_text.raster_menu_text(rdram, 0, "Settings", -1, kTitleFont);
  draw_text_slot(b, 0, 84.0f, 30.0f);

  for (int i = 0; i < kMainListSize; i++) {
    float y = kRowTop + kRowStep * static_cast<float>(i);
    bool selected = i == st.selected_item;
    // Slot 0 is the title. Labels take the odd slots 1 to 29 and values the even slots 2 to 30,
    // which leaves 31 and 32 for the hints. Adding an item would collide with those.
    int label_slot = 1 + 2 * i, value_slot = 2 + 2 * i;
    set_prim_colour(b, selected ? kWhite : i == kItemQuitGame ? kQuitLabelColour : kLabelColour);
    m_text.raster_menu_text(rdram, label_slot, kMainListLabels[static_cast<size_t>(i)], -1, kBodyFont);
    draw_text_slot(b, label_slot, 88.0f, y);

    std::string value = i == kItemControls ? ">" : menu_item_value_text(settings(), i);
    // Items without a setting leave their value slot unused; the numbering of the others does not
    // shift.
    if (value.empty()) continue;
    set_prim_colour(b, selected ? kWhite : i == kItemControls ? kArrowColour : kValueColour);
    m_text.raster_menu_text(rdram, value_slot, value, 1, kBodyFont);
    draw_text_slot(b, value_slot, 264.0f, y);  // right edge at 392
  }

  // The rule is a plain rectangle, so the combiner is switched to flat and must go back to
  // textured before the hint texts.
  flat_combine(b);
  set_prim_colour(b, kRuleColour);
  fill_rect(b, 82.0f, 308.0f, 398.0f, 308.8f);
  textured_combine(b);
  set_prim_colour(b, kHintColour);
  m_text.raster_menu_text(rdram, 31, "Left / Right: change", -1, kBodyFont);
  draw_text_slot(b, 31, 88.0f, 315.0f);
  m_text.raster_menu_text(rdram, 32, "Esc / Back: close", 1, kBodyFont);
  draw_text_slot(b, 32, 264.0f, 315.0f);
}

}  // namespace tf
