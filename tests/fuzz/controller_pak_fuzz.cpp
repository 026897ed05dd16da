// Any file in the Controller Pak's place: it loads (or is kept aside for a
// new pak), every block reads, and a block written is what the image then
// holds.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "src/tf_os/controller_pak.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = tffuzz::scratch_folder() / "pak";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  std::ofstream(folder / tf::kPakFileName, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  tf::ControllerPak pak(tf::PakConfig{folder, false, {}});
  uint8_t block[tf::kPakBlockSize];
  for (uint16_t b = 0; b < 1030; b += 7) pak.read_block(0, b, block);
  uint8_t written[tf::kPakBlockSize];
  for (size_t i = 0; i < sizeof written; i++) written[i] = static_cast<uint8_t>(size + i);
  uint16_t at = static_cast<uint16_t>(size % tf::kPakBlocks);
  if (pak.write_block(0, at, written) == tf::kPakDone) {
    pak.read_block(0, at, block);
    if (std::memcmp(block, written, sizeof block) != 0) std::abort();
  }
  return 0;
}
