// tf-rommaker: writes a synthetic test ROM and prints its XXH3.
//   tf-rommaker OUT [--order z64|v64|n64] [--code KRGV] [--name Tumbleford]
//               [--size BYTES] [--seed N] [--zip MEMBER]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/rommaker/rom.h"

// Turns the command line into RomOptions, builds the big-endian image, reorders a copy for the
// file and writes that copy either raw or as the one member of a zip archive. The digest goes to
// stdout and messages go to stderr, so a script can capture the digest by itself. The exit status
// is 2 for bad usage, 1 for a failed write and 0 on success.
int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr,
            "usage: tf-rommaker OUT [--order z64|v64|n64] [--code CODE] [--name NAME] "
            "[--size BYTES] [--seed N] [--zip MEMBER]\n");
    return 2;
  }
  rommaker::RomOptions o;
  rommaker::ByteOrder order = rommaker::ByteOrder::z64;
  std::string zip_member;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--order") {
      order = v == "v64" ? rommaker::ByteOrder::v64 : v == "n64" ? rommaker::ByteOrder::n64 : rommaker::ByteOrder::z64;
    } else if (k == "--code") {
      o.game_code = v;
    } else if (k == "--name") {
      o.internal_name = v;
    } else if (k == "--size") {
      // Base 0 lets strtoul read decimal, 0x hex or octal with a leading 0.
      o.size = static_cast<uint32_t>(strtoul(v.c_str(), nullptr, 0));
    } else if (k == "--seed") {
      o.seed = static_cast<uint32_t>(strtoul(v.c_str(), nullptr, 0));
    } else if (k == "--zip") {
      zip_member = v;
    } else {
      fprintf(stderr, "tf-rommaker: unknown option %s\n", k.c_str());
      return 2;
    }
  }
  std::vector<uint8_t> be = rommaker::make_rom(o);
  std::vector<uint8_t> file = rommaker::to_byte_order(be, order);
  bool ok =
      zip_member.empty() ? rommaker::write_file(argv[1], file) : rommaker::write_zip(argv[1], {{zip_member, file}});
  if (!ok) {
    fprintf(stderr, "tf-rommaker: could not write %s\n", argv[1]);
    return 1;
  }
  // Hashes be, not file, so --order and --zip leave the digest unchanged.
  printf("0x%016llX\n", static_cast<unsigned long long>(rommaker::xxh3(be)));
  return 0;
}
