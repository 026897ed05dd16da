// Formatted printing: the engine's conversions against fixed expected text
// (its departures from C included), a randomised comparison with the host's
// snprintf where the two agree, the output callback's stop, and the FPU
// control word.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/math/support/data_image.h"
#include "game/guest/call.h"
#include "game/math/sym.h"
#include "lib/runtime/sections.h"
#include "tests/support/guest_test.h"

namespace {

using game::guest::call_guest;

// Calls the guest's sprintf with arguments laid out by hand and compares both the text and the
// returned count. The print helper writes the format to guest memory, spreads the values over
// argument registers and stack, runs the function and reads the buffer back. One test uses a table
// of fixed results, another generates random formats and takes the host's snprintf as reference.
// The remaining tests cover the stored count, the output callback, which is driven through
// print_engine directly, and the rounding bits of the FPU control word.
constexpr uint32_t kBuf = 0x80100000;
constexpr uint32_t kFormat = 0x80110000;
constexpr uint32_t kStrings = 0x80120000;
constexpr uint32_t kCountOut = 0x80130000;
constexpr uint32_t kOutFn = 0x00410020;  // a fake output callback

// One variadic value: a word, or a pair of words (64-bit integer, double).
struct Arg {
  // When wide is false only the low 32 bits are passed.
  uint64_t v;
  bool wide;
};
Arg word(uint32_t v) { return {v, false}; }
Arg pair(uint64_t v) { return {v, true}; }
Arg dbl(double d) { return {std::bit_cast<uint64_t>(d), true}; }

struct Printed {
  int32_t count;
  std::string text;
};

class PrintTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    mathtest::write_print_tables(g);
  }

  void put_string(uint32_t addr, const std::string& s) { g.copy_from_host(addr, s.c_str(), s.size() + 1); }
  // There is one slot for such strings, so the next call overwrites the previous string and a
  // format can take only one of them.
  uint32_t string_arg(const std::string& s) {
    put_string(kStrings, s);
    return kStrings;
  }

  // sprintf(buf, fmt, args...) as a guest caller makes it: values from the
  // third argument slot on, 64-bit ones at even slots.
  Printed print(const std::string& fmt, const std::vector<Arg>& args) {
    put_string(kFormat, fmt);
    // The filler is not zero, so the terminator check below cannot pass on a byte that sprintf
    // never wrote.
    g.fill(kBuf, 0xEE, 2048);
    std::vector<std::pair<int, uint32_t>> words;
    // Slots 0 and 1 hold the buffer and the format.
    int slot = 2;
    for (const Arg& a : args) {
      if (a.wide) {
        // Rounds up to an even slot. For "%d %llu" the int takes slot 2, slot 3 is skipped and the
        // 64-bit value fills 4 and 5, high word first.
        slot = (slot + 1) & ~1;
        words.emplace_back(slot++, static_cast<uint32_t>(a.v >> 32));
      }
      words.emplace_back(slot++, static_cast<uint32_t>(a.v));
    }
    const uint32_t old_sp = g.sp();
    // Even when the arguments fit in registers, the convention reserves four stack words where the
    // callee may store a0 to a3. The size is rounded up to 8 bytes: 5 slots are 20 bytes and take
    // 24.
    g.set_sp(old_sp - ((static_cast<uint32_t>(std::max(slot, 4)) * 4 + 7) & ~7u));
    g.set_gpr(reg::a0, kBuf);
    g.set_gpr(reg::a1, kFormat);
    for (auto [s, w] : words) {
      // Slots 0 to 3 travel in a0 to a3. Later ones lie at their slot number times 4, so slot 4 is
      // at sp + 16, just above the reserved words.
      if (s < 4)
        g.set_gpr(reg::a0 + s, w);
      else
        g.write_u32(g.sp() + 4 * static_cast<uint32_t>(s), w);
    }
    rt::get_function(sym::sprintf)(rdram, &ctx);
    g.set_sp(old_sp);
    Printed p{static_cast<int32_t>(g.v0()), {}};
    // An implausible count returns with empty text, so it is never used as a length. The limit
    // stays inside the 2048 bytes filled above.
    if (p.count < 0 || p.count > 2000) return p;
    p.text.resize(static_cast<size_t>(p.count));
    g.copy_to_host(p.text.data(), kBuf, p.text.size());
    EXPECT_EQ(g.u8(kBuf + static_cast<uint32_t>(p.count)), 0) << "terminator after " << fmt;
    return p;
  }
};

struct FixedCase {
  const char* name;
  const char* fmt;
  std::vector<Arg> args;
  // A std::string and not a C string, because "%c" with 0 must yield one zero byte that still
  // counts.
  std::string expected;
};

TEST_F(PrintTest, FixedCases) {
  // Placed apart from the start of kStrings and written once; print does not touch them, so they
  // last through the whole table.
  const uint32_t ab = kStrings + 0x100, long_text = kStrings + 0x200;
  put_string(ab, "ab");
  put_string(long_text, "x");
  // Several rows pin results that differ from C: f, e and g give only sign and padding, # puts a 0
  // before %u, and l sign-extends the 32-bit word even for unsigned conversions. Digits of a width
  // or precision are taken in until the value passes 999, so 12345 is read as 1234 and the 5 is
  // dropped, which gives 1233 fill characters before the 7.
  const FixedCase kCases[] = {
      {"zero", "%d", {word(0)}, "0"},
      {"zero with precision 0", "%.0d", {word(0)}, ""},
      {"negative zero-padded", "%05d", {word(static_cast<uint32_t>(-42))}, "-0042"},
      {"left-justified", "%-5d|", {word(3)}, "3    |"},
      {"plus and space", "%+d % d %+ d", {word(5), word(5), word(5)}, "+5  5 +5"},
      {"hex of -1", "%x", {word(0xFFFFFFFF)}, "ffffffff"},
      {"l sign-extends unsigned conversions", "%lx", {word(0xFFFFFFFF)}, "ffffffffffffffff"},
      {"l on 0x80000000", "%lx", {word(0x80000000)}, "ffffffff80000000"},
      {"l on %u", "%lu", {word(0xFFFFFFFF)}, "18446744073709551615"},
      {"ll takes 64 bits", "%llx", {pair(1ull << 32)}, "100000000"},
      {"L takes 64 bits", "%Ld", {pair(static_cast<uint64_t>(-5))}, "-5"},
      {"most negative 64-bit", "%lld", {pair(0x8000000000000000ull)}, "-9223372036854775808"},
      {"64-bit after an int is 8-aligned", "%d %llu", {word(1), pair(~0ull)}, "1 18446744073709551615"},
      {"h on d", "%hd", {word(0x18000)}, "-32768"},
      {"h on u", "%hu", {word(0x18000)}, "32768"},
      {"octal", "%o", {word(8)}, "10"},
      {"# on o", "%#o", {word(8)}, "010"},
      {"# on o with 0", "%#o", {word(0)}, "00"},
      {"# on u", "%#u", {word(5)}, "05"},
      {"# on x with 0", "%#x", {word(0)}, "0x0"},
      {"# on X", "%#X", {word(255)}, "0XFF"},
      {"# with zero padding", "%#06x", {word(0xAB)}, "0x00ab"},
      {"pointer with bit 31", "%p", {word(0x80001234)}, "ffffffff80001234"},
      {"pointer", "%p", {word(0x1234)}, "1234"},
      {"f prints nothing", "%f", {dbl(1.5)}, ""},
      {"f prints the sign", "%f", {dbl(-1.5)}, "-"},
      {"f with a width", "%5.2f", {dbl(1.5)}, "     "},
      {"f with plus", "%+f", {dbl(1.5)}, "+"},
      {"e g G E with -0", "%e%g%G%E", {dbl(-0.0), dbl(2.0), dbl(-3.0), dbl(4.0)}, "--"},
      {"double after an int is 8-aligned", "%d%f|", {word(7), dbl(-1.0)}, "7-|"},
      {"char is the low byte", "%c", {word(0x141)}, "A"},
      {"char 0", "%c", {word(0)}, std::string(1, '\0')},
      {"string padded left-justified", "%-3s|", {word(ab)}, "ab |"},
      {"string precision", "%.1s", {word(ab)}, "a"},
      {"padding beyond one piece", "%40s", {word(long_text)}, std::string(39, ' ') + "x"},
      {"percent with a width", "%5%", {}, "    %"},
      {"unknown conversion with a width", "%5y", {}, "    y"},
      {"star width", "%*d|", {word(4), word(7)}, "   7|"},
      {"negative star width left-justifies", "%*d|", {word(static_cast<uint32_t>(-4)), word(7)}, "7   |"},
      {"negative star precision is none", "%.*d", {word(static_cast<uint32_t>(-1)), word(0)}, "0"},
      {"star precision", "%.*d", {word(3), word(7)}, "007"},
      {"width digits stop at 999", "%12345d", {word(7)}, std::string(1233, ' ') + "7"},
      {"precision digits stop at 999", "%.12345d", {word(7)}, std::string(1233, '0') + "7"},
      {"text only", "plain text", {}, "plain text"},
      {"empty", "", {}, ""},
      {"format ending after %", "ab%", {}, "ab"},
      {"format ending inside a conversion", "ab%-5", {}, "ab"},
  };
  for (const FixedCase& c : kCases) {
    Printed p = print(c.fmt, c.args);
    EXPECT_EQ(p.text, c.expected) << c.name;
    EXPECT_EQ(p.count, static_cast<int32_t>(c.expected.size())) << c.name;
  }
}

TEST_F(PrintTest, CountConversionStoresTheCountSoFar) {
  // Filled so that the zero high word of the 64-bit store must really be written.
  g.write_u32(kCountOut + 8, 0xEEEEEEEE);
  g.write_u32(kCountOut + 12, 0xEEEEEEEE);
  // The arguments are pointers, one word each, whatever the qualifier; h and ll only set how wide
  // the store is. The counts are 2 after "ab", 3 after "c" and 4 after "d".
  Printed p = print("ab%nc%hnd%lln", {word(kCountOut), word(kCountOut + 4), word(kCountOut + 8)});
  EXPECT_EQ(p.text, "abcd");
  EXPECT_EQ(g.s32(kCountOut), 2);
  EXPECT_EQ(g.s16(kCountOut + 4), 3);
  EXPECT_EQ(g.u32(kCountOut + 8), 0u) << "64-bit: high word 0";
  EXPECT_EQ(g.u32(kCountOut + 12), 4u);
}

TEST_F(PrintTest, CallbackReturningZeroStopsTheOutput) {
  std::vector<uint32_t> states;
  int accept = 2;
  fake(kOutFn, [&](guest::Guest& g) {
    states.push_back(g.a0());
    // The returned value becomes the state passed to the next call, and 0 means stop. Two calls
    // are accepted, 1000 to 1100 to 1200, and the third, for "cd", is refused and not counted.
    g.set_v0(accept-- > 0 ? g.a0() + 100 : 0);
  });
  put_string(kFormat, "ab%dcd");
  // print_engine takes the address of the argument words, so the value for %d is simply stored
  // there.
  g.write_u32(kStrings + 0x10, 123);
  int32_t n = call_guest<int32_t>(g, sym::print_engine, kOutFn, 1000u, kFormat, kStrings + 0x10);
  EXPECT_EQ(n, 5) << "\"ab\" and \"123\" were accepted";
  EXPECT_EQ(states, (std::vector<uint32_t>{1000, 1100, 1200}));
}

TEST_F(PrintTest, FpuControlWordHoldsTheRoundingMode) {
  EXPECT_EQ(call_guest<uint32_t>(g, sym::fpu_get_csr), 0u);
  const struct {
    int mode;
    uint32_t bits;
  } kModes[] = {{FE_TOWARDZERO, 1}, {FE_UPWARD, 2}, {FE_DOWNWARD, 3}, {FE_TONEAREST, 0}};
  for (const auto& m : kModes) {
    std::fesetround(m.mode);
    uint32_t csr = call_guest<uint32_t>(g, sym::fpu_get_csr);
    // Restored before the check, so nothing after the read runs in the changed mode.
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(csr, m.bits);
  }
}

// The host's formatting of one conversion with its value and star arguments.
template <class V>
std::string host_format(const std::string& fmt, const std::vector<int>& stars, V v) {
  char buf[512];
  int n = 0;
  switch (stars.size()) {
    case 0: n = snprintf(buf, sizeof buf, fmt.c_str(), v); break;
    case 1: n = snprintf(buf, sizeof buf, fmt.c_str(), stars[0], v); break;
    default: n = snprintf(buf, sizeof buf, fmt.c_str(), stars[0], stars[1], v); break;
  }
  // Built from the length, so a zero byte printed by %c is kept. The widths and precisions
  // generated below keep the output far shorter than buf, so n never exceeds it.
  return std::string(buf, static_cast<size_t>(std::max(n, 0)));
}

// %d %i %u %x %X %o %c %s with the flags - 0 + and space, widths and
// precisions below 999 (digits or *), and the qualifiers h, ll (and l on d
// and i), where the engine and glibc agree.
TEST_F(PrintTest, AgreesWithTheHostWhereTheyShareRules) {
  // The fixed seed repeats the same sequence of cases on each run, so a failing format comes up
  // again.
  std::mt19937_64 rng(20240611);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
  const std::string conversions = "diuxXocs";
  const uint64_t edges[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x8000000000000000ull, ~0ull, 0x7FFF, 0x8000};
  for (int iter = 0; iter < 20000; iter++) {
    const char conv = conversions[static_cast<size_t>(pick(8))];
    std::string spec = "%";
    // Up to three flags, which may repeat or conflict.
    for (int f = pick(4); f > 0; f--) spec += "-0+ "[pick(4)];
    std::vector<int> stars;
    std::vector<Arg> args;
    switch (pick(3)) {
      // Starts at 1, since a leading 0 would be read as a flag. The star form goes from -40 to 40,
      // where a negative width means left-justified.
      case 1: spec += std::to_string(1 + pick(40)); break;
      case 2:
        spec += '*';
        stars.push_back(pick(81) - 40);
        break;
    }
    switch (pick(4)) {
      case 1: spec += "." + std::to_string(pick(31)); break;
      case 2: spec += "."; break;
      case 3:
        spec += ".*";
        // From -5 to 30; a negative precision counts as none given.
        stars.push_back(pick(36) - 5);
        break;
    }
    // Star values precede the converted value in the argument list, in the order in which the
    // format uses them.
    for (int s : stars) args.push_back(word(static_cast<uint32_t>(s)));
    const bool integer = conv != 'c' && conv != 's';
    std::string qualifier;
    if (integer) {
      // Choice 3, a plain l, is open to d and i only: on unsigned conversions the engine
      // sign-extends and would differ from the host.
      int q = pick(conv == 'd' || conv == 'i' ? 4 : 3);
      qualifier = q == 1 ? "h" : q == 2 ? "ll" : q == 3 ? "l" : "";
    }
    spec += qualifier + conv;
    const std::string fmt = "<" + spec + ">";

    // A third of the values are edges around the 16, 32 and 64-bit sign limits; the others are
    // split between full 64-bit numbers and numbers below 2000.
    uint64_t v = pick(3) == 0 ? edges[pick(9)] : (pick(2) ? rng() : rng() % 2000);
    std::string expected;
    if (conv == 's') {
      std::string s;
      // Printable ASCII from space to tilde, 0 to 40 characters.
      for (int n = pick(41); n > 0; n--) s += static_cast<char>(' ' + pick(95));
      args.push_back(word(string_arg(s)));
      expected = host_format(fmt, stars, s.c_str());
    } else if (conv == 'c') {
      args.push_back(word(static_cast<uint32_t>(v)));
      expected = host_format(fmt, stars, static_cast<int>(static_cast<uint32_t>(v)));
    } else if (qualifier == "ll") {
      args.push_back(pair(v));
      expected = integer && (conv == 'd' || conv == 'i') ? host_format(fmt, stars, static_cast<long long>(v))
                                                         : host_format(fmt, stars, static_cast<unsigned long long>(v));
    } else {
      const uint32_t w = static_cast<uint32_t>(v);
      args.push_back(word(w));
      // A guest long is one 32-bit word, so the host gets it sign-extended to its own long:
      // 0xFFFFFFFF has to print as -1.
      if (qualifier == "l")
        expected = host_format(fmt, stars, static_cast<long>(static_cast<int32_t>(w)));
      else if (conv == 'd' || conv == 'i')
        expected = host_format(fmt, stars, static_cast<int>(w));
      else
        expected = host_format(fmt, stars, w);
    }
    Printed p = print(fmt, args);
    // Stops at the first mismatch instead of repeating it over thousands of iterations.
    ASSERT_EQ(p.text, expected) << fmt << " value " << v;
    ASSERT_EQ(p.count, static_cast<int32_t>(expected.size())) << fmt;
  }
}

}  // namespace
