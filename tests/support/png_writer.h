// A minimal PNG writer for test screenshots: 8-bit RGB, compressed by zlib;
// and the reader of the same form, for golden pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tftest {

// rgb: width * height * 3 bytes, rows top to bottom. False when the file cannot be written.
bool write_png(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb);
// A PNG of that form (8-bit RGB, no interlace, no row filters); false for any other file.
bool read_png(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgb);

}  // namespace tftest
