// Offers: the whole game on the test cartridge, in process.
//
// The real runtime stand-in (manual retraces, virtual clock) runs the port's
// game entry and every translated routine over the cartridge; only the
// hardware's edges stand in: the renderer (a paced one that records every
// display list and finishes each frame after two retraces), the audio output
// (its loudest sample kept, the rest dropped), the clock (virtual) and the
// first controller (the pad state the test sets). The Controller Pak is the
// port's, in a folder of the fixture.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "lib/runtime/instance.h"
#include "tests/kernel/support/paced_renderer.h"
#include "tests/support/guest_test.h"

namespace cartest {

// The cartridge's image, built once per process.
const std::vector<uint8_t>& cart_image();

class WholeGameTest : public tftest::GuestTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The runtime's start up to the main thread's first wait in its loop.
  void boot();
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
  // Buttons held for some retraces, then released for as many.
  void press(uint16_t buttons, int retraces = 4);

  int32_t mode() const;
  // The loudest sample the game has queued for output since the last call.
  static int32_t take_audio_peak();
  std::vector<kerneltest::PacedTask> tasks() { return renderer.tasks(); }

  static std::filesystem::path folder();  // the data folder: one per process (the pak's stays open)
  kerneltest::PacedRenderer renderer;
  std::unique_ptr<rt::Runtime> runtime;
  std::thread runner;
};

}  // namespace cartest
