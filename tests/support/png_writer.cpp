/*
 * Writes and reads one narrow form of PNG. The writer puts a zero filter byte before each row,
 * compresses the whole and wraps it in chunks; the reader walks the chunks, joins the compressed
 * data and strips the filter bytes again. The reader does not compare the chunk checksums.
 */
#include "tests/support/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace tftest {

namespace {

// Most significant byte first, as PNG stores its integers: 258 becomes 0, 0, 1, 2.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts the data alone, while the checksum covers the type and the data, hence the
// joined body.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// The caller must make sure that four bytes are there from at on.
uint32_t get32(const std::vector<uint8_t>& in, size_t at) {
  return uint32_t{in[at]} << 24 | uint32_t{in[at + 1]} << 16 | uint32_t{in[at + 2]} << 8 | in[at + 3];
}

}  // namespace

// The width and height may already be overwritten when this returns false; rgb is left alone until
// the data has been decompressed.
bool read_png(const std::string& path, uint32_t& width, uint32_t& height, std::vector<uint8_t>& rgb) {
  std::ifstream f(path, std::ios::binary);
  const std::vector<uint8_t> in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (in.size() < 8 || !std::equal(kSignature, kSignature + 8, in.begin())) return false;
  std::vector<uint8_t> z;
  bool header = false;
  // Twelve bytes are the least a chunk takes: length, type and checksum. A header chunk at 8 with
  // 13 data bytes puts the next one at 33.
  for (size_t at = 8; at + 12 <= in.size();) {
    const uint32_t n = get32(in, at);
    if (at + 12 + n > in.size()) return false;
    const std::string type(in.begin() + static_cast<long>(at) + 4, in.begin() + static_cast<long>(at) + 8);
    const size_t data = at + 8;
    if (type == "IHDR") {
      // Bytes 8, 9 and 12 of the header are bit depth, colour type (2 is RGB) and interlacing.
      if (n != 13 || in[data + 8] != 8 || in[data + 9] != 2 || in[data + 12] != 0) return false;
      width = get32(in, data), height = get32(in, data + 4);
      header = true;
    } else if (type == "IDAT") {
      // The data chunks together form a single zlib stream, so they are joined before
      // decompressing.
      z.insert(z.end(), in.begin() + static_cast<long>(data), in.begin() + static_cast<long>(data + n));
    }
    at = data + n + 4;
  }
  // The limit of 16384 a side also bounds the buffer allocated below.
  if (!header || width == 0 || height == 0 || width > 1u << 14 || height > 1u << 14) return false;
  const size_t row = size_t{width} * 3;
  std::vector<uint8_t> raw((row + 1) * height);
  uLongf size = static_cast<uLongf>(raw.size());
  // size goes in as the room available and comes back as the bytes produced; a picture with too
  // few rows fails the comparison.
  if (uncompress(raw.data(), &size, z.data(), static_cast<uLong>(z.size())) != Z_OK || size != raw.size()) return false;
  rgb.clear();
  for (uint32_t y = 0; y < height; y++) {
    if (raw[y * (row + 1)] != 0) return false;
    // Skips the filter byte: at width 2 a row takes 7 bytes, so the pixels of row 1 are bytes 8 to
    // 13.
    rgb.insert(rgb.end(), raw.begin() + static_cast<long>(y * (row + 1) + 1),
               raw.begin() + static_cast<long>((y + 1) * (row + 1)));
  }
  return true;
}

bool write_png(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> raw;  // each row: filter byte 0, then the pixels
  for (uint32_t y = 0; y < height; y++) {
    raw.push_back(0);
    raw.insert(raw.end(), rgb.begin() + y * width * 3, rgb.begin() + (y + 1) * width * 3);
  }
  // Compressed: the picture-agreement tests save many large pairs.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  // Room for the worst case, cut down to the real size after compressing.
  std::vector<uint8_t> z(size);
  if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
  z.resize(size);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, width), put32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
  // Closing comes first so that it happens even after a short write; it can also report a failure
  // to flush buffered bytes.
  return fclose(f) == 0 && ok;
}

}  // namespace tftest
