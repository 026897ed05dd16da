// Formatted printing: guest 0x002A0198 .. 0x002A1278. The engine follows the
// C printf conversions except where noted; its floating-point conversions
// print only the sign, because their text step is an empty routine.
#include "game/math/print.h"

#include <algorithm>
#include <cfenv>

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/int64.h"
#include "game/math/sort_mem.h"

namespace game::math {

using guest::Guest;

namespace {

using namespace print_data;

constexpr int32_t kPadPiece = 32;

// Width and precision digits are added only while the value is below this.
constexpr int32_t kDigitLimit = 999;
constexpr int kDigitBufferSize = 24;

// The engine's frame: the PrintField, its prefix buffer, the va pointer.
constexpr uint32_t kFramePrefix = PrintField::size;
constexpr uint32_t kFrameVaPtr = kFramePrefix + PrintField::prefix_buffer_size;
constexpr uint32_t kFrameSize = kFrameVaPtr + 4;

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// The next argument word (int, char, pointer).
uint32_t va_word(Guest& g, uint32_t va_ptr) {
  uint32_t a = g.u32(va_ptr);
  g.write_u32(va_ptr, a + 4);
  return g.u32(a);
}

// The next 8-byte-aligned pair of words (64-bit integer, double), high first.
uint64_t va_pair(Guest& g, uint32_t va_ptr) {
  uint32_t a = (g.u32(va_ptr) + 7) & ~7u;
  g.write_u32(va_ptr, a + 8);
  return g.u64(a);
}

// Decimal digits of a width or precision starting at fmt; advances fmt.
int32_t read_number(const Guest& g, uint32_t& fmt) {
  int32_t v = 0;
  for (uint8_t c; is_digit(c = g.u8(fmt)); fmt++)
    if (v < kDigitLimit) v = v * 10 + (c - '0');
  return v;
}

// Sends through the output callback; false once the callback returned 0.
class Output {
 public:
  Output(Guest& g, uint32_t fn, uint32_t state) : m_g(g), m_fn(fn), m_state(state) {}

  bool send(uint32_t text, int32_t n) {
    if (n <= 0) return true;
    uint32_t next = guest::call_guest<uint32_t>(m_g, m_fn, m_state, text, n);
    if (next == 0) return false;
    m_state = next;
    m_count += n;
    return true;
  }
  bool pad(uint32_t source, int32_t n) {
    for (; n > 0; n -= kPadPiece)
      if (!send(source, std::min(n, kPadPiece))) return false;
    return true;
  }
  int32_t count() const { return m_count; }

 private:
  Guest& m_g;
  uint32_t m_fn;
  uint32_t m_state;
  int32_t m_count = 0;
};

// One conversion after its '%'; false when the output stopped
// or the format ended inside the conversion.
bool print_spec(Guest& g, Output& out, uint32_t& fmt, uint32_t field, uint32_t va_ptr) {
  uint32_t flags = 0;
  for (uint8_t c; (c = g.u8(fmt)) != 0; fmt++) {
    uint32_t at = strchr(g, kFlagChars, c);
    if (at == 0) break;
    flags |= g.u32(kFlagBits + 4 * (at - kFlagChars));
  }

  int32_t width = 0;
  if (g.u8(fmt) == '*') {
    width = static_cast<int32_t>(va_word(g, va_ptr));
    if (width < 0) {
      width = -width;
      flags |= kPrintLeft;
    }
    fmt++;
  } else {
    width = read_number(g, fmt);
  }

  int32_t precision = -1;
  if (g.u8(fmt) == '.') {
    fmt++;
    if (g.u8(fmt) == '*') {
      precision = static_cast<int32_t>(va_word(g, va_ptr));
      if (precision < 0) precision = -1;
      fmt++;
    } else {
      precision = read_number(g, fmt);
    }
  }

  uint8_t qualifier = 0;
  if (uint8_t c = g.u8(fmt); c != 0 && strchr(g, kQualifierChars, c) != 0) {
    qualifier = c;
    fmt++;
    if (qualifier == 'l' && g.u8(fmt) == 'l') {
      qualifier = 'L';
      fmt++;
    }
  }

  const uint8_t conversion = g.u8(fmt);
  // deviation: the game would print the terminator and read on past the
  // format's end; a format ending inside a conversion ends the output.
  if (conversion == 0) return false;
  fmt++;

  g.write(field, PrintField::width, width);
  g.write(field, PrintField::precision, precision);
  g.write(field, PrintField::flags, flags);
  g.write(field, PrintField::qualifier, qualifier);
  g.write(field, PrintField::count, out.count());
  const uint32_t prefix = field + kFramePrefix;
  print_field(g, field, va_ptr, conversion, prefix);

  const int32_t prefix_len = g.read(field, PrintField::prefix_len);
  const int32_t prefix_zeros = g.read(field, PrintField::prefix_zeros);
  const uint32_t text = g.read(field, PrintField::text);
  const int32_t text_len = g.read(field, PrintField::text_len);
  const int32_t text_zeros = g.read(field, PrintField::text_zeros);
  const int32_t tail_len = g.read(field, PrintField::tail_len);
  const int32_t tail_zeros = g.read(field, PrintField::tail_zeros);
  const int32_t padding = width - prefix_len - prefix_zeros - text_len - text_zeros - tail_len - tail_zeros;
  const bool left = (flags & kPrintLeft) != 0;
  return (left || out.pad(kSpaces, padding)) && out.send(prefix, prefix_len) && out.pad(kZeros, prefix_zeros) &&
         out.send(text, text_len) && out.pad(kZeros, text_zeros) &&
         out.send(text + static_cast<uint32_t>(text_len), tail_len) && out.pad(kZeros, tail_zeros) &&
         (!left || out.pad(kSpaces, padding));
}

}  // namespace

/// 0x002A0198: the FPU control/status word as the game sees it: only the
/// rounding-mode field (0 nearest, 1 toward zero, 2 up, 3 down), taken from
/// the host's rounding mode.
uint32_t fpu_get_csr(Guest&) {
  switch (std::fegetround()) {
    case FE_TOWARDZERO: return 1;
    case FE_UPWARD: return 2;
    case FE_DOWNWARD: return 3;
    default: return 0;
  }
}
GUEST_ROUTINE(fpu_get_csr);

/// 0x002A0570: formats into buf with a terminating 0 after the characters;
/// returns their count. Nothing checks the buffer's size. Like the game's,
/// it stores a2 and a3 into the caller's argument slots so that the values
/// lie contiguous with the caller's stack arguments.
int32_t sprintf(Guest& g, uint32_t buf, uint32_t fmt, uint32_t arg2, uint32_t arg3) {
  const uint32_t va = g.sp() + 8;
  g.write_u32(va, arg2);
  g.write_u32(va + 4, arg3);
  const int32_t n = print_engine(g, sym::sprintf_copy, buf, fmt, va);
  if (n >= 0) g.write_u8(buf + static_cast<uint32_t>(n), 0);
  return n;
}
GUEST_ROUTINE(sprintf);

/// 0x002A05C8: sprintf's output callback: copies n bytes to dst and returns
/// the next position.
uint32_t sprintf_copy(Guest& g, uint32_t dst, uint32_t src, int32_t n) {
  memcpy(g, dst, src, n);
  return dst + static_cast<uint32_t>(n);
}
GUEST_ROUTINE(sprintf_copy);

/// 0x002A0678: formats fmt with the values at va, sending the text through
/// out(state, text, n), whose result is the next state (0 stops the
/// output). Returns the number of characters out accepted.
int32_t print_engine(Guest& g, uint32_t out_fn, uint32_t state, uint32_t fmt, uint32_t va) {
  guest::GuestFrame frame(g, kFrameSize);
  const uint32_t field = frame.addr(0);
  const uint32_t va_ptr = frame.addr(kFrameVaPtr);
  g.write_u32(va_ptr, va);
  Output out(g, out_fn, state);
  for (;;) {
    const uint32_t start = fmt;
    uint8_t c;
    while ((c = g.u8(fmt)) != 0 && c != '%') fmt++;
    if (!out.send(start, static_cast<int32_t>(fmt - start)) || c == 0) return out.count();
    fmt++;
    if (!print_spec(g, out, fmt, field, va_ptr)) return out.count();
  }
}
GUEST_ROUTINE(print_engine);

/// 0x002A0BBC: takes the value of one conversion from the va pointer and
/// fills the record (prefix, text and their lengths). Departures from C:
/// 'l' sign-extends o/u/x/X values to 64 bits, "ll" and 'L' take 64-bit
/// integers, '#' puts 0 before every o/u/x/X value (zero included), %p
/// prints the sign-extended address without 0x, floating-point conversions
/// give only the sign, and any other character prints as itself.
void print_field(Guest& g, uint32_t field, uint32_t va_ptr, uint8_t conversion, uint32_t prefix) {
  for (auto f : {PrintField::prefix_len, PrintField::prefix_zeros, PrintField::text_len, PrintField::text_zeros,
                 PrintField::tail_len, PrintField::tail_zeros})
    g.write(field, f, 0);
  const uint8_t qualifier = g.read(field, PrintField::qualifier);
  const uint32_t flags = g.read(field, PrintField::flags);
  uint32_t prefix_len = 0;
  auto put_prefix = [&](uint8_t ch) { g.write_u8(prefix + prefix_len++, ch); };
  auto put_sign = [&](bool negative) {
    if (negative)
      put_prefix('-');
    else if (flags & kPrintPlus)
      put_prefix('+');
    else if (flags & kPrintSpace)
      put_prefix(' ');
  };
  auto integer = [&](int64_t value, uint8_t digits_of) {
    g.write(field, PrintField::value, value);
    g.write(field, PrintField::text, prefix + prefix_len);
    g.write(field, PrintField::prefix_len, static_cast<int32_t>(prefix_len));
    print_integer(g, field, digits_of);
  };

  switch (conversion) {
    case 'c': put_prefix(static_cast<uint8_t>(va_word(g, va_ptr))); break;
    case 'd':
    case 'i': {
      int64_t v;
      if (qualifier == 'L') {
        v = static_cast<int64_t>(va_pair(g, va_ptr));
      } else {
        uint32_t w = va_word(g, va_ptr);
        v = qualifier == 'h' ? static_cast<int16_t>(w) : static_cast<int32_t>(w);
      }
      put_sign(v < 0);
      integer(v, conversion);
      return;
    }
    case 'o':
    case 'u':
    case 'x':
    case 'X': {
      uint64_t v;
      if (qualifier == 'L') {
        v = va_pair(g, va_ptr);
      } else {
        uint32_t w = va_word(g, va_ptr);
        if (qualifier == 'h')
          v = static_cast<uint16_t>(w);
        else if (qualifier == 'l')
          v = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(w)));
        else
          v = w;
      }
      if (flags & kPrintAlternate) {
        put_prefix('0');
        if (conversion == 'x' || conversion == 'X') put_prefix(conversion);
      }
      integer(static_cast<int64_t>(v), conversion);
      return;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G': {
      uint64_t bits = va_pair(g, va_ptr);
      g.write(field, PrintField::value, static_cast<int64_t>(bits));
      put_sign((bits >> 63) != 0);
      g.write(field, PrintField::text, prefix + prefix_len);
      g.write(field, PrintField::prefix_len, static_cast<int32_t>(prefix_len));
      print_float(g, guest::unread, guest::unread);
      return;
    }
    case 'n': {
      uint32_t dst = va_word(g, va_ptr);
      int32_t count = g.read(field, PrintField::count);
      if (qualifier == 'h') {
        g.write_s16(dst, static_cast<int16_t>(count));
      } else if (qualifier == 'L') {
        g.write_u32(dst, 0);
        g.write_s32(dst + 4, count);
      } else {
        g.write_s32(dst, count);
      }
      break;
    }
    case 'p': integer(static_cast<int32_t>(va_word(g, va_ptr)), 'x'); return;
    case 's': {
      uint32_t s = va_word(g, va_ptr);
      int32_t len = strlen(g, s);
      int32_t precision = g.read(field, PrintField::precision);
      if (precision >= 0 && precision < len) len = precision;
      g.write(field, PrintField::text, s);
      g.write(field, PrintField::text_len, len);
      break;
    }
    default:  // '%' and every character without a conversion
      put_prefix(conversion);
      break;
  }
  g.write(field, PrintField::prefix_len, static_cast<int32_t>(prefix_len));
}
GUEST_ROUTINE(print_field);

/// 0x002A1028: the digits of the record's value after its prefix (octal for
/// 'o', hexadecimal for 'x'/'X', else decimal), then the zeroes that the
/// precision, or the zero flag without a precision, asks for. A zero value
/// with precision 0 has no digit.
void print_integer(Guest& g, uint32_t field, uint8_t conversion) {
  const uint32_t digits = conversion == 'X' ? kUpperDigits : kLowerDigits;
  const int64_t base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
  int64_t v = g.read(field, PrintField::value);
  if ((conversion == 'd' || conversion == 'i') && v < 0) v = static_cast<int64_t>(0 - static_cast<uint64_t>(v));
  const int32_t precision = g.read(field, PrintField::precision);

  uint8_t buf[kDigitBufferSize];
  int pos = kDigitBufferSize;
  if (v != 0 || precision != 0) {
    // The first step is unsigned, so values of 2^63 and above come out right.
    const uint64_t u = static_cast<uint64_t>(v);
    buf[--pos] = g.u8(digits + static_cast<uint32_t>(u % static_cast<uint64_t>(base)));
    v = static_cast<int64_t>(u / static_cast<uint64_t>(base));
    while (v > 0 && pos > 0) {
      buf[--pos] = g.u8(digits + static_cast<uint32_t>(v % base));
      v /= base;
    }
  }
  const int32_t len = kDigitBufferSize - pos;
  g.copy_from_host(g.read(field, PrintField::text), buf + pos, static_cast<size_t>(len));
  g.write(field, PrintField::text_len, len);

  int32_t zeros = len < precision ? precision - len : 0;
  const uint32_t flags = g.read(field, PrintField::flags);
  if (precision < 0 && (flags & (kPrintZero | kPrintLeft)) == kPrintZero) {
    int32_t fill = g.read(field, PrintField::width) - g.read(field, PrintField::prefix_len) - zeros - len;
    if (fill > 0) zeros += fill;
  }
  g.write(field, PrintField::prefix_zeros, zeros);
}
GUEST_ROUTINE(print_integer);

/// 0x002A1278: the quotient (s64_div) at result + 0 and the remainder
/// (s64_mod) at result + 8. The word after result is only the alignment of
/// the 64-bit arguments.
void s64_divmod(Guest& g, uint32_t result, int64_t num, int64_t den) {
  g.write_s64(result, s64_div(g, num, den));
  g.write_s64(result + 8, s64_mod(g, num, den));
}
GUEST_ROUTINE(s64_divmod);

}  // namespace game::math
