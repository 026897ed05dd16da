// Offers: the whole game on the test cartridge, in process.
//
// The real runtime stand-in (manual retraces, virtual clock) runs the port's
// game entry and every translated routine over the cartridge; only the
// hardware's edges stand in: the renderer (a paced one that records every
// display list and finishes each frame after two retraces), the audio output
// (its loudest sample kept, the rest dropped), the clock (virtual) and the
// controllers (the pad states the test sets; one connected unless the test
// connects more before the boot). The Controller Pak is the
// port's, in a folder of the fixture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "lib/runtime/instance.h"
#include "src/tf_os/pak_block_io.h"
#include "tests/kernel/support/paced_renderer.h"
#include "tests/shared/test_port.h"
#include "tests/support/guest_test.h"

namespace cartest {

// The cartridge's image, built once per process.
const std::vector<uint8_t>& cart_image();

// Accessories the first controller can report: the port's rumble pak, or a
// Controller Pak alone (so that a pak the file system cannot read is not
// taken for a rumble pak).
inline constexpr uint32_t kRumblePak = 1, kControllerPakOnly = 2;

class WholeGameTest : public ::testing::Test {
 protected:
  TFTEST_GUEST_PART(m_guest);
  void SetUp() override;
  void TearDown() override;

  // The runtime's start up to the main thread's first wait in its loop.
  void boot();
  // The runtime stopped and guest memory cleared, then a boot as from power
  // on, with the pak read afresh from its file.
  void reboot();
  // Retraces, each after the renderer has let go of what is due by then.
  void run(int retraces);
  // Retraces until pred holds (checked after each), at most limit; true when it held.
  template <class P>
  bool run_until(P pred, int limit) {
    for (int i = 0; i < limit && !HasFatalFailure(); i++) {
      if (pred()) return true;
      run(1);
    }
    return pred();
  }
  // The first controller's state from the next read on.
  void pad(uint16_t buttons, float x = 0, float y = 0);
  // The state of the controller on port 0..3.
  void pad_on(int port, uint16_t buttons, float x = 0, float y = 0);
  // Every controller released.
  void release_pads();
  // Controllers on ports 0..n-1 (1..4) from the next boot on; one by default.
  void connect_pads(int n);
  // The first controller's accessory from now on (kRumblePak after SetUp).
  static void set_accessory(uint32_t accessory);
  // Buttons held for some retraces, then released for as many.
  void press(uint16_t buttons, int retraces = 4);
  void press_on(int port, uint16_t buttons, int retraces = 4);

  int32_t mode() const;
  // The newest menu of the game's own list is this one and takes input:
  // open, and no mode switch under way.
  bool menu_active(uint32_t descriptor) const;
  // The first player in play, 0 when none.
  uint32_t player() const;
  // From the boot's end: the title, START, the main menu.
  void to_main_menu();
  // Boot, then title, main menu, one player, start: the level comes up in
  // play and fades in.
  void start_game();
  // In the first level: the player faces the exit in the ledge's far corner
  // and walks (over the floor, up the slope, along the ledge) until play
  // ends, at most limit retraces; the pad is released after.
  void walk_into_the_first_levels_exit(int limit = 1500);
  // The loudest sample the game has queued for output since the last call.
  static int32_t take_audio_peak();
  std::vector<kerneltest::PacedTask> tasks() { return renderer.tasks(); }

  static std::filesystem::path folder();  // the data folder: one per process (the pak's stays open)
  tftest::TestPort m_port;                // the port's state, fresh for each test
  kerneltest::PacedRenderer renderer;
  std::unique_ptr<rt::Runtime> runtime;
  std::thread runner;

 private:
  void stop();
  std::unique_ptr<tf::ControllerPak> m_pak;  // after a reboot: the pak read from its file again
  std::unique_ptr<tf::ControllerPakBlockIo> m_pak_io;
};

}  // namespace cartest
