// What a Controller Pak file holds, read by the pak's format alone (not by
// the game's routines): a 32 KiB image of one bank, 256-byte pages, page 1
// the page table of big-endian u16 links and page 2 its copy, pages 3 and 4
// the directory's 16 entries of 32 bytes, data from page 5 on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cartest {

struct PakNote {
  uint32_t game = 0;
  uint16_t company = 0;
  uint8_t status = 0;     // bit 1: its data written
  std::string ext, name;  // the pak's letter codes read as letters (26 + k is letter k, others '?')
  std::vector<uint32_t> pages;
  std::vector<uint8_t> bytes;  // its data, page after page

  // The big-endian word at offset at of its data; 0 past the end.
  uint32_t word(size_t at) const;
};

// The notes of the image in directory order: every entry whose game or
// company code is set. Empty, with error saying why, when the image is not
// 32 KiB, the page table and its copy differ, or a note's page chain leaves
// the data pages or comes back to a page (error is empty otherwise).
std::vector<PakNote> read_pak_notes(const std::vector<uint8_t>& image, std::string& error);
std::vector<PakNote> read_pak_notes(const std::filesystem::path& file, std::string& error);

}  // namespace cartest
