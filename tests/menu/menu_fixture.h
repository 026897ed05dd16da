// Settings menus under test: a fresh menu per test over its own settings
// record, mutex and settings.cfg in a temporary folder, a clock and frame
// counts the test moves, and a typeface that records what is drawn (over the
// pinned DejaVu fonts when a test asks for real text).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "src/menu/settings_menu.h"
#include "tests/support/guest_test.h"

namespace menutest {

// Pinned font files (Debian's fonts-dejavu-core), so that pixels are known.
inline const std::filesystem::path kTitleFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const std::filesystem::path kBodyFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
std::unique_ptr<tf::MenuTypeface> pinned_fonts();

struct Drawn {
  int font;
  std::string text;
  int align;
  bool operator==(const Drawn&) const = default;
};

// Records every text drawn; measures and draws with the inner typeface
// (none: 0 pixels wide, nothing drawn).
class RecordingTypeface : public tf::MenuTypeface {
 public:
  RecordingTypeface(std::vector<Drawn>& log, std::unique_ptr<tf::MenuTypeface> inner)
      : m_log(log), m_inner(inner ? std::move(inner) : std::make_unique<tf::MenuTypeface>()) {}
  int text_width(int font, std::string_view text) override { return m_inner->text_width(font, text); }
  void draw_text(int font, std::string_view text, int align, uint8_t* bitmap) override {
    m_log.push_back({font, std::string(text), align});
    m_inner->draw_text(font, text, align, bitmap);
  }

 private:
  std::vector<Drawn>& m_log;
  std::unique_ptr<tf::MenuTypeface> m_inner;
};

class MenuTest : public ::testing::Test {
 protected:
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override;
  // The menu over this test's record; real text with the pinned fonts.
  void make_menu(bool real_text = false);
  int act(int action) { return menu->input(action); }
  void open() { ASSERT_EQ(act(tf::kMenuOpenClose), tf::kMenuNothing); }
  void select(int item) {
    std::lock_guard<std::mutex> lock(mutex);
    menu->state().selected_item = item;
  }
  tf::PendingNames pending() {
    std::lock_guard<std::mutex> lock(mutex);
    return menu->state().pending;
  }

  tftest::TempFolder folder;
  std::filesystem::path cfg;
  tf::Settings settings;
  int saves = 0;
  int save_error = 0;  // errno the file creation gives, 0 none
  uint32_t now = 50000;
  uint32_t game_frames = 0;
  uint64_t shown_frames = 0;
  std::vector<Drawn> drawn;
  std::mutex mutex;
  std::unique_ptr<tf::SettingsMenu> menu;
};

}  // namespace menutest
