// Any file given as a zip ROM: the scan, the game code of each candidate's
// header and the unpacking of the chosen member never fail hard; and any
// bytes given as a ROM image get their byte order fixed or refused.
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "lib/runtime/rom_byte_order.h"
#include "src/rom/rom_check.h"
#include "src/rom/zip_rom.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& folder = tffuzz::scratch_folder();
  const std::filesystem::path archive = folder / "in.zip";
  std::ofstream(archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string error;
  tf::scan_zip_for_rom(archive, error, [](const tf::ZipRomMember& m) {
    tf::game_code_from_header(m.header().data(), m.header().size());
    return false;
  });
  std::filesystem::path unpacked = tf::extract_rom_from_zip(archive, folder, error);
  std::error_code ec;
  if (!unpacked.empty()) std::filesystem::remove(unpacked, ec);

  tf::game_code_from_header(data, size);
  std::vector<uint8_t> image(data, data + size);
  image.resize((image.size() + 3) & ~size_t{3}, 0);
  rt::rom_to_big_endian(std::span<uint8_t>(image));
  return 0;
}
