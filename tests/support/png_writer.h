// A minimal PNG writer for test screenshots: 8-bit RGB, compressed by zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tftest {

// rgb: width * height * 3 bytes, rows top to bottom. False when the file cannot be written.
bool write_png(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb);

}  // namespace tftest
