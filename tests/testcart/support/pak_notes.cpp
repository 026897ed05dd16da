/*
 * Parses a Controller Pak image into notes, giving up with a message at the first damage it finds.
 * The size is checked first, which keeps the later reads of the table and the directory inside the
 * image. Once the two page tables agree, each used directory entry has its page chain followed
 * through the first table, its data gathered on the way.
 */
#include "tests/testcart/support/pak_notes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "game/records/frontend/pak_fs.h"

namespace cartest {

namespace {

using game::frontend::kPakLastPage;
using game::frontend::PakDirEntry;

constexpr size_t kPage = 256, kTablePage = 1, kTableCopyPage = 2, kDirPage = 3, kFirstDataPage = 5, kPages = 128;
constexpr size_t kImageSize = kPage * kPages, kEntries = 16;

uint16_t be16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
uint32_t be32(const std::vector<uint8_t>& b, size_t at) { return uint32_t{be16(b, at)} << 16 | be16(b, at + 2); }

std::string letters(const std::vector<uint8_t>& b, size_t at, size_t n) {
  std::string out;
  // A zero code ends the name early; code 26 gives 'A' and 51 gives 'Z'.
  for (size_t k = 0; k < n && b[at + k] != 0; k++)
    out += b[at + k] >= 26 && b[at + k] < 52 ? static_cast<char>('A' + b[at + k] - 26) : '?';
  return out;
}

}  // namespace

// For a note of one 256-byte page, the last offset that still gives a word is 252.
uint32_t PakNote::word(size_t at) const { return at + 4 <= bytes.size() ? be32(bytes, at) : 0; }

std::vector<PakNote> read_pak_notes(const std::vector<uint8_t>& image, std::string& error) {
  error.clear();
  if (image.size() != kImageSize) {
    error = "the file holds " + std::to_string(image.size()) + " bytes";
    return {};
  }
  if (!std::equal(image.begin() + kTablePage * kPage, image.begin() + (kTablePage + 1) * kPage,
                  image.begin() + kTableCopyPage * kPage)) {
    error = "the page table and its copy differ";
    return {};
  }
  std::vector<PakNote> notes;
  for (size_t i = 0; i < kEntries; i++) {
    const size_t e = kDirPage * kPage + PakDirEntry::size * i;
    PakNote n;
    n.game = be32(image, e + PakDirEntry::game_code.off);
    n.company = be16(image, e + PakDirEntry::company_code.off);
    if (n.game == 0 && n.company == 0) continue;
    n.status = image[e + PakDirEntry::status.off];
    n.ext = letters(image, e + PakDirEntry::ext_name, 4);
    n.name = letters(image, e + PakDirEntry::file_name, 16);
    for (uint32_t p = be16(image, e + PakDirEntry::start_page.off); p != kPakLastPage;
         p = be16(image, kTablePage * kPage + 2 * p)) {
      // Pages run from 5 to 127, so the next link at 2 * p stays inside the 256-byte table.
      // Refusing a page already taken ends a chain that loops, such as 5, 6, 5.
      if (p < kFirstDataPage || p >= kPages || std::count(n.pages.begin(), n.pages.end(), p) != 0) {
        error = "note " + std::to_string(i) + "'s page chain reaches page " + std::to_string(p);
        return {};
      }
      n.pages.push_back(p);
      n.bytes.insert(n.bytes.end(), image.begin() + p * kPage, image.begin() + (p + 1) * kPage);
    }
    notes.push_back(std::move(n));
  }
  return notes;
}

std::vector<PakNote> read_pak_notes(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened yields no bytes, so it is reported as holding 0 bytes.
  return read_pak_notes(std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}}, error);
}

}  // namespace cartest
