// RNC unpacking: hand-made streams for the format's corners, round trips of
// larger data through the test packer, and malformed data that must stop
// inside the destination.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/kernel/rnc.h"
#include "tools/rnckit/rnc_pack.h"
#include "tests/support/guest_test.h"

namespace {

using Bytes = std::vector<uint8_t>;
using rnckit::M1Code;
using rnckit::M1Writer;
using rnckit::M2Writer;

constexpr uint32_t kPacked = 0x80200000;
constexpr uint32_t kDest = 0x80600000;
constexpr uint32_t kGuard = 64;  // bytes after the destination that must stay 0xCC

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes random_data(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(n);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

class RncTest : public tftest::GuestTest {
 protected:
  // Places the packed file, fills the destination and its guard with 0xCC
  // and unpacks it the way res_load_unpack does. Returns the destination's
  // bytes (the header's unpacked size of them).
  Bytes unpack(const Bytes& file) {
    g.copy_from_host(kPacked, file.data(), file.size());
    uint32_t unpacked = gmem::be_u32(rdram, kPacked + 4), packed = gmem::be_u32(rdram, kPacked + 8);
    g.fill(kDest, 0xCC, unpacked + kGuard);
    if (file[3] == 1)
      game::guest::call_guest(g, sym::rnc_unpack_m1, kPacked + 18, kDest, packed, unpacked);
    else
      game::guest::call_guest(g, sym::rnc_unpack_m2, kPacked, kDest, guest::unread, guest::unread);
    Bytes out(unpacked);
    g.copy_to_host(out.data(), kDest, unpacked);
    return out;
  }
  bool guard_intact(uint32_t unpacked) const {
    for (uint32_t i = 0; i < kGuard; i++)
      if (g.u8(kDest + unpacked + i) != 0xCC) return false;
    return true;
  }
  game::kernel::RncResult decode(const Bytes& file) {
    g.copy_from_host(kPacked, file.data(), file.size());
    uint32_t unpacked = gmem::be_u32(rdram, kPacked + 4), packed = gmem::be_u32(rdram, kPacked + 8);
    g.fill(kDest, 0xCC, unpacked + kGuard);
    return file[3] == 1 ? game::kernel::rnc_decode_m1(g, kPacked + 18, kDest, packed, unpacked)
                        : game::kernel::rnc_decode_m2(g, kPacked, kDest);
  }
};

// A method-1 table with symbols 0 to 4, all of length 3.
M1Code small_code() { return M1Code({3, 3, 3, 3, 3, 0, 0, 0}); }

TEST_F(RncTest, Method1SubChunkCountOneIsOneLiteralRunAndNoMatch) {
  M1Writer w;
  w.bits(0, 2);
  M1Code runs = small_code();
  runs.write_table(w);
  w.bits(0, 5);  // no distance table
  w.bits(0, 5);  // no length table
  w.bits(1, 16);
  runs.write_value(w, 5);  // symbol 3: 4 | two extra bits
  w.literals(reinterpret_cast<const uint8_t*>("HELLO"), 5);
  Bytes file = rnckit::with_header(1, 5, w.bytes());
  EXPECT_EQ(unpack(file), text("HELLO"));
  EXPECT_TRUE(guard_intact(5));
}

// "ab", match 2 back of 2; an empty literal run, match 1 back of 4; "z".
TEST_F(RncTest, Method1EmptyLiteralRunCopiesNothingAndKeepsTheBits) {
  M1Writer w;
  w.bits(0, 2);
  M1Code runs = small_code(), distances({1, 1}), lengths({2, 2, 2});
  runs.write_table(w);
  distances.write_table(w);
  lengths.write_table(w);
  w.bits(3, 16);
  runs.write_value(w, 2);
  w.literals(reinterpret_cast<const uint8_t*>("ab"), 2);
  distances.write_value(w, 1);
  lengths.write_value(w, 0);
  runs.write_value(w, 0);
  distances.write_value(w, 0);
  lengths.write_value(w, 2);
  runs.write_value(w, 1);
  w.literals(reinterpret_cast<const uint8_t*>("z"), 1);
  Bytes file = rnckit::with_header(1, 9, w.bytes());
  EXPECT_EQ(unpack(file), text("ababbbbbz"));
}

TEST_F(RncTest, Method2MatchAtOffsetOneRepeatsThePreviousByte) {
  M2Writer w;
  w.bits(0, 2);
  w.bit(0);
  w.byte('x');
  w.bits(0b1111, 4);  // 9 bytes
  w.byte(1);
  w.offset(1);
  w.bits(0b110, 3);  // 2 bytes, one-byte offset
  w.byte(0);
  w.bits(0b1111, 4);
  w.byte(0);
  w.bit(0);
  Bytes file = rnckit::with_header(2, 12, w.bytes());
  EXPECT_EQ(unpack(file), Bytes(12, 'x'));
  EXPECT_TRUE(guard_intact(12));
}

TEST_F(RncTest, Method2ContinuesPastAnEndOfChunkCodeWithXOne) {
  M2Writer w;
  w.bits(0, 2);
  w.bit(0);
  w.byte('a');
  w.bits(0b1111, 4);
  w.byte(0);
  w.bit(1);  // end of chunk, more follows
  w.bit(0);
  w.byte('b');
  w.bits(0b1111, 4);
  w.byte(0);
  w.bit(0);
  Bytes file = rnckit::with_header(2, 2, w.bytes());
  EXPECT_EQ(unpack(file), text("ab"));
}

// The last item a single literal: with the destination already full it is
// not written, and when its byte lies past the packed data it is not read
// (a byte after the packed data must not reach the output).
TEST_F(RncTest, Method2ALastSingleLiteralStaysInsideTheDestinationAndThePackedData) {
  struct Case {
    const char* name;
    Bytes file;
    Bytes out;  // the destination afterwards, 0xCC where nothing was written
    uint32_t written;
  };
  M2Writer full;
  full.bits(0, 2);
  for (char c : std::string("abc")) {
    full.bit(0);
    full.byte(static_cast<uint8_t>(c));
  }
  full.bits(0b1111, 4);
  full.byte(0);
  full.bit(0);
  M2Writer cut;
  cut.bits(0, 2);
  cut.bit(0);
  cut.byte('a');
  cut.bit(0);  // a literal whose byte is not there
  Bytes past_the_data = rnckit::with_header(2, 2, cut.bytes());
  past_the_data.push_back('Z');
  const Case cases[] = {
      {"the destination is full", rnckit::with_header(2, 2, full.bytes()), text("ab"), 2},
      {"its byte is past the packed data", past_the_data, Bytes{'a', 0xCC}, 1},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(unpack(c.file), c.out) << c.name;
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(guard_intact(2)) << c.name;
    game::kernel::RncResult r = decode(c.file);
    EXPECT_TRUE(r.malformed) << c.name;
    EXPECT_EQ(r.written, c.written) << c.name;
  }
}

TEST_F(RncTest, TheHeaderChecksumsLeewayAndChunkCountAreNotRead) {
  Bytes data = rnckit::sample_data(20000, 7);
  for (Bytes file : {rnckit::pack_m1(data), rnckit::pack_m2(data)}) {
    for (size_t i = 12; i < 18; i++) file[i] = static_cast<uint8_t>(0xA5 ^ i);
    EXPECT_EQ(unpack(file), data) << "method " << int{file[3]};
  }
}

struct RoundTrip {
  const char* name;
  Bytes data;
  size_t chunk_bytes;
};

// Several chunks each; runs long enough for method 1's longest matches and
// method 2's 263-byte ones; random stretches for literal runs.
TEST_F(RncTest, LargerDataPackedByEitherMethodUnpacksByteForByte) {
  const RoundTrip kCases[] = {
      {"mixed, 12 KiB chunks", rnckit::sample_data(300000, 1), 0x3000},
      {"mixed, small chunks", rnckit::sample_data(60000, 2), 700},
      {"one long run", Bytes(100000, 0x5A), 0x7FFF},
      {"random bytes", random_data(50000, 3), 0x3000},
      {"empty", Bytes{}, 0x3000},
  };
  for (const RoundTrip& c : kCases) {
    for (int method : {1, 2}) {
      rnckit::PackOptions options{c.chunk_bytes};
      Bytes file = method == 1 ? rnckit::pack_m1(c.data, options) : rnckit::pack_m2(c.data, options);
      game::kernel::RncResult r = decode(file);
      Bytes out(c.data.size());
      g.copy_to_host(out.data(), kDest, out.size());
      EXPECT_FALSE(r.malformed) << c.name << ", method " << method;
      EXPECT_EQ(r.written, c.data.size()) << c.name << ", method " << method;
      EXPECT_TRUE(out == c.data) << c.name << ", method " << method;
      EXPECT_TRUE(guard_intact(static_cast<uint32_t>(c.data.size()))) << c.name << ", method " << method;
      if (c.data.size() > c.chunk_bytes) {
        EXPECT_GT(file[17], 1) << c.name << ", method " << method << ": several chunks";
      }
    }
  }
}

struct Malformed {
  const char* name;
  Bytes file;
  const Bytes* source = nullptr;  // when set, the output so far must match it
};

Bytes m1_stream(const std::function<void(M1Writer&)>& body, uint32_t unpacked) {
  M1Writer w;
  w.bits(0, 2);
  body(w);
  return rnckit::with_header(1, unpacked, w.bytes());
}

Bytes with_unpacked_size(Bytes file, uint32_t unpacked) {
  for (int i = 0; i < 4; i++) file[4 + i] = static_cast<uint8_t>(unpacked >> (24 - 8 * i));
  return file;
}

// The header claims only half of the packed bytes.
Bytes cut_short(Bytes file) {
  uint32_t packed = static_cast<uint32_t>(file.size() - rnckit::kHeaderSize) / 2;
  for (int i = 0; i < 4; i++) file[8 + i] = static_cast<uint8_t>(packed >> (24 - 8 * i));
  return file;
}

TEST_F(RncTest, MalformedDataStopsWithoutWritingOutsideTheDestination) {
  Bytes data = rnckit::sample_data(40000, 4);
  const Malformed kCases[] = {
      {"method 1, a table of 20 symbols", m1_stream([](M1Writer& w) { w.bits(20, 5); }, 100)},
      {"method 1, a code that matches nothing", m1_stream(
                                                    [](M1Writer& w) {
                                                      M1Code({1}).write_table(w);  // one code: the bit 0
                                                      w.bits(0, 10);
                                                      w.bits(2, 16);
                                                      w.bits(1, 1);
                                                    },
                                                    100)},
      {"method 1, a match before the start", m1_stream(
                                                 [](M1Writer& w) {
                                                   M1Code runs({1}), distances({0, 0, 0, 0, 1}), lengths({1});
                                                   runs.write_table(w);
                                                   distances.write_table(w);
                                                   lengths.write_table(w);
                                                   w.bits(2, 16);
                                                   runs.write_value(w, 0);
                                                   distances.write_value(w, 9);  // 10 back, with nothing written yet
                                                   lengths.write_value(w, 0);
                                                 },
                                                 100)},
      {"method 1, more data than the unpacked size", with_unpacked_size(rnckit::pack_m1(data), 30000), &data},
      {"method 1, literals past the packed data", cut_short(rnckit::pack_m1(random_data(5000, 5)))},
      {"method 2, more data than the unpacked size", with_unpacked_size(rnckit::pack_m2(data), 30000), &data},
      {"method 2, input cut short", cut_short(rnckit::pack_m2(data)), &data},
  };
  for (const Malformed& c : kCases) {
    testing::internal::CaptureStderr();
    Bytes out = unpack(c.file);
    std::string log = testing::internal::GetCapturedStderr();
    uint32_t unpacked = static_cast<uint32_t>(out.size());
    EXPECT_TRUE(guard_intact(unpacked)) << c.name;
    EXPECT_EQ(log.rfind("[tf] The packed data at 0x80200000 is malformed; unpacking stopped after ", 0), 0u)
        << c.name << ": " << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << c.name;
    game::kernel::RncResult r = decode(c.file);
    EXPECT_TRUE(r.malformed) << c.name;
    EXPECT_LE(r.written, unpacked) << c.name;
    if (c.source != nullptr) {
      EXPECT_TRUE(std::equal(out.begin(), out.begin() + r.written, c.source->begin())) << c.name << ": output so far";
    }
  }
}

}  // namespace
