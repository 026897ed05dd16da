/*
 * Builds a fresh menu for each test around state that the fixture owns. SetUp writes the default
 * settings.cfg before make_menu constructs the menu, whose callbacks read the fixture's fields at
 * call time, so a test can move the clock, the frame counts or the save error afterwards.
 */
#include "tests/menu/menu_fixture.h"

#include "tests/settings/file_faults.h"
#include "src/settings/settings_file.h"

namespace menutest {

std::unique_ptr<tf::MenuTypeface> pinned_fonts() {
  return tf::open_menu_fonts({kTitleFontFile, 0}, {kBodyFontFile, 0});
}

void MenuTest::SetUp() {
  m_guest.set_up();
  tftest::FileFaults::reset();
  cfg = folder / "settings.cfg";
  std::ofstream(cfg, std::ios::binary) << tf::default_settings_text();
  make_menu();
}

void MenuTest::make_menu(bool real_text) {
  tf::MenuServices s;
  s.settings = &settings;
  s.save_settings = [this](const std::vector<std::string>& names, std::string& error) {
    saves++;
    // Set again at each save, so a test can fail one close and let the next succeed.
    tftest::FileFaults::get().create = save_error;
    return tf::save_settings(settings, cfg, names, error, tftest::faulty_file_ops());
  };
  s.clock_ms = [this] { return now; };
  s.game_frames = [this] { return game_frames; };
  s.shown_frames = [this] { return shown_frames; };
  s.make_typeface = [this, real_text] {
    return std::make_unique<RecordingTypeface>(drawn, real_text ? pinned_fonts() : nullptr);
  };
  s.debug = false;
  s.guest_memory = [this] { return static_cast<const uint8_t*>(rdram); };
  menu = std::make_unique<tf::SettingsMenu>(mutex, s);
}

}  // namespace menutest
