/*
 * Packs bytes into RNC method 1 or method 2 streams. A Matcher finds earlier copies, parse turns
 * each chunk into literal runs and matches, and the method's bit writer encodes them before
 * with_header puts 18 bytes in front. Method 1 must parse a whole chunk first, since its three
 * Huffman tables come from the counts and precede the data; method 2 uses fixed codes. One matcher
 * serves all chunks of a call, so a match may reach back into an earlier chunk but never runs past
 * the end of its own.
 */
#include "tools/rnckit/rnc_pack.h"

#include <algorithm>
#include <bit>
#include <queue>
#include <random>
#include <stdexcept>
#include <string_view>

namespace rnckit {

namespace {

// Distances are stored less 1 and lengths less 2, so both limits land exactly on the largest
// value, 32767.
constexpr uint32_t kM1Window = 32768, kM1MaxMatch = 32769, kM1MaxValue = 32767;
// Long matches store length - 8 in a byte, hence 255 + 8 = 263; 2-byte matches store distance - 1
// in a byte, hence 256.
constexpr uint32_t kM2Window = 4096, kM2MaxMatch = 263, kM2ShortWindow = 256;
constexpr uint32_t kM2MinRun = 12, kM2MaxRun = 72;
constexpr int kChainDepth = 48;

uint32_t reverse_bits(uint32_t v, uint32_t n) {
  uint32_t r = 0;
  for (uint32_t i = 0; i < n; i++) r |= ((v >> i) & 1u) << (n - 1 - i);
  return r;
}

void put_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

struct Match {
  uint32_t length = 0, distance = 0;
};

// Greedy LZ77 search over hash chains of 3-byte prefixes, plus the last
// place of each 2-byte pair for short matches.
class Matcher {
 public:
  Matcher(const std::vector<uint8_t>& data, uint32_t window, uint32_t max_length, uint32_t short_window)
      : m_data(data),
        m_window(window),
        m_max(max_length),
        m_short_window(short_window),
        m_prev(data.size(), -1),
        m_head(1u << 16, -1),
        m_pair(1u << 16, -1) {}

  // The longest match at pos that ends at or before limit.
  Match find(size_t pos, size_t limit) const {
    // pos must not have been inserted yet, or its chain would start with pos itself at distance 0.
    Match best;
    size_t room = std::min<size_t>(limit - pos, m_max);
    if (room >= 3) {
      int steps = kChainDepth;
      // The chain runs from the newest place to the oldest, and the depth limit bounds the time
      // spent on repetitive data.
      for (int64_t c = m_head[hash3(pos)]; c >= 0 && steps-- > 0; c = m_prev[static_cast<size_t>(c)]) {
        size_t distance = pos - static_cast<size_t>(c);
        // Distances only grow along the chain, so all later candidates are too far as well.
        if (distance > m_window) break;
        uint32_t n = common(static_cast<size_t>(c), pos, room);
        // The strict comparison keeps the nearest of equally long matches.
        if (n >= 3 && n > best.length) best = {n, static_cast<uint32_t>(distance)};
        if (n == room) break;
      }
    }
    // The chains need three equal bytes, so a 2-byte match can only come from the pair table.
    if (best.length < 2 && room >= 2) {
      int64_t c = m_pair[pair(pos)];
      if (c >= 0 && pos - static_cast<size_t>(c) <= m_short_window) best = {2, static_cast<uint32_t>(pos - c)};
    }
    return best;
  }

  void insert(size_t pos) {
    // The pair reads one byte past pos and the hash two, so the last positions of the data are
    // left out of one or both tables.
    if (pos + 1 < m_data.size()) m_pair[pair(pos)] = static_cast<int64_t>(pos);
    if (pos + 2 < m_data.size()) {
      uint32_t h = hash3(pos);
      m_prev[pos] = m_head[h];
      m_head[h] = static_cast<int64_t>(pos);
    }
  }

 private:
  uint32_t pair(size_t p) const { return uint32_t{m_data[p]} << 8 | m_data[p + 1]; }
  // Different prefixes may share a hash; common compares the real bytes, so a collision only costs
  // a step.
  uint32_t hash3(size_t p) const { return ((uint32_t{m_data[p]} << 16 | pair(p + 1)) * 2654435761u) >> 16; }
  // The two ranges may overlap: in five equal bytes the match at 1 has distance 1 and length 4,
  // which a byte-by-byte copy rebuilds from its own output.
  uint32_t common(size_t a, size_t b, size_t room) const {
    uint32_t n = 0;
    while (n < room && m_data[a + n] == m_data[b + n]) n++;
    return n;
  }

  // Held by reference, so the vector must outlive the matcher and stay unchanged.
  const std::vector<uint8_t>& m_data;
  uint32_t m_window, m_max, m_short_window;
  std::vector<int64_t> m_prev, m_head, m_pair;
};

// A literal run, then a match (none in the last of a chunk): method 1's
// sub-chunk.
struct SubChunk {
  size_t literals_at, literals;
  Match match;
};

// Greedy parse of data[start, end) into runs and matches that stay inside it.
std::vector<SubChunk> parse(Matcher& matcher, size_t start, size_t end) {
  std::vector<SubChunk> subs;
  size_t literals_at = start;
  for (size_t pos = start; pos < end;) {
    Match m = matcher.find(pos, end);
    if (m.length < 2) {
      matcher.insert(pos++);
      continue;
    }
    subs.push_back({literals_at, pos - literals_at, m});
    // Every position inside the match is inserted too, so that later matches can start in the
    // middle of it.
    for (size_t i = 0; i < m.length; i++) matcher.insert(pos + i);
    pos += m.length;
    literals_at = pos;
  }
  // Added even when no literals are left, because pack_m1 takes the last sub-chunk to be the one
  // without a match. An empty range gives just this one.
  subs.push_back({literals_at, end - literals_at, {}});
  return subs;
}

// Huffman code lengths for at most 16 counts; a lone symbol gets length 1.
std::vector<uint8_t> huffman_lengths(const std::vector<uint32_t>& counts) {
  struct Node {
    uint64_t weight;
    int left, right, symbol;
  };
  std::vector<Node> nodes;
  using Item = std::pair<uint64_t, int>;
  // Equal weights are ordered by node index, which makes the lengths the same on each run.
  std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
  for (size_t s = 0; s < counts.size(); s++) {
    if (counts[s] == 0) continue;
    nodes.push_back({counts[s], -1, -1, static_cast<int>(s)});
    heap.push({counts[s], static_cast<int>(nodes.size() - 1)});
  }
  std::vector<uint8_t> lengths(counts.size(), 0);
  // A lone symbol would sit at the root with depth 0, and length 0 means that a symbol has no
  // code.
  if (nodes.size() == 1) lengths[static_cast<size_t>(nodes[0].symbol)] = 1;
  if (nodes.size() <= 1) return lengths;
  while (heap.size() > 1) {
    Item a = heap.top();
    heap.pop();
    Item b = heap.top();
    heap.pop();
    nodes.push_back({a.first + b.first, a.second, b.second, -1});
    heap.push({a.first + b.first, static_cast<int>(nodes.size() - 1)});
  }
  // Walks down from the root; a leaf's depth is its code length.
  std::vector<std::pair<int, uint8_t>> stack{{heap.top().second, 0}};
  while (!stack.empty()) {
    auto [i, depth] = stack.back();
    stack.pop_back();
    const Node& n = nodes[static_cast<size_t>(i)];
    if (n.symbol >= 0) {
      lengths[static_cast<size_t>(n.symbol)] = depth;
    } else {
      stack.push_back({n.left, static_cast<uint8_t>(depth + 1)});
      stack.push_back({n.right, static_cast<uint8_t>(depth + 1)});
    }
  }
  return lengths;  // 16 symbols: depth at most 15, which fits the 4-bit field
}

void m2_literals(M2Writer& w, const uint8_t* p, size_t n) {
  while (n >= kM2MinRun) {
    // Takes the largest multiple of four up to 72: 75 bytes become a run of 72 and three single
    // literals. Fewer than 12 bytes go out singly, one flag bit each.
    size_t run = std::min<size_t>(kM2MaxRun, n & ~size_t{3});
    w.bits(0b10111, 5);  // 10 a=1 1 z=1: a literal run
    // 12 is stored as 0 and 72 as 15, filling the four bits.
    w.bits(static_cast<uint32_t>(run / 4 - 3), 4);
    for (size_t i = 0; i < run; i++) w.byte(p[i]);
    p += run;
    n -= run;
  }
  for (size_t i = 0; i < n; i++) {
    w.bit(0);
    w.byte(p[i]);
  }
}

void m2_match(M2Writer& w, Match m) {
  uint32_t n = m.length;
  if (n == 2) {
    w.bits(0b110, 3);
    w.byte(static_cast<uint8_t>(m.distance - 1));
    return;
  }
  if (n == 3) {
    w.bits(0b1110, 4);
  } else if (n <= 5) {
    w.bits(0b10, 2);
    w.bit(n - 4);
    w.bit(0);
  } else if (n <= 8) {
    // 6, 7 and 8 give a, z = 0,0, 0,1 and 1,0. The pattern 1,1 would be 9 but marks a literal run,
    // so 9 takes the byte form below.
    uint32_t count = n;  // ((3 + a) << 1) + z
    w.bits(0b10, 2);
    w.bit((count >> 1) - 3);
    w.bit(1);
    w.bit(count & 1);
  } else {
    w.bits(0b1111, 4);
    // Lengths 9 to 263 become 1 to 255; 0 is left free for the chunk end.
    w.byte(static_cast<uint8_t>(n - 8));
  }
  w.offset(m.distance);
}

void m2_chunk_end(M2Writer& w, bool more) {
  w.bits(0b1111, 4);
  w.byte(0);
  w.bit(more ? 1 : 0);
}

}  // namespace

void M1Writer::bits(uint32_t value, uint32_t n) {
  for (uint32_t i = 0; i < n; i++) {
    // A word is reserved only when a bit needs it, so literals written meanwhile land behind the
    // open word while later bits still fill it.
    if (m_used == 16) {
      m_word = m_out.size();
      m_out.resize(m_word + 2, 0);
      m_used = 0;
    }
    if ((value >> i) & 1u) m_out[m_word + m_used / 8] |= static_cast<uint8_t>(1u << (m_used % 8));
    m_used++;
  }
}

void M1Writer::literals(const uint8_t* p, size_t n) { m_out.insert(m_out.end(), p, p + n); }

M1Code::M1Code(std::vector<uint8_t> lengths) : m_lengths(std::move(lengths)), m_codes(m_lengths.size(), 0) {
  if (m_lengths.size() > 16) throw std::invalid_argument("an RNC table holds at most 16 symbols");
  uint32_t code = 0;
  for (uint32_t len = 1; len <= 16; len++) {
    for (size_t s = 0; s < m_lengths.size(); s++) {
      if (m_lengths[s] != len) continue;
      // Codes are assigned in order of length, then symbol: lengths 1, 2, 2 give 0, 10, 11. They
      // are stored reversed because M1Writer sends the low bit first.
      m_codes[s] = reverse_bits(code, len);
      code++;
    }
    code <<= 1;
  }
}

M1Code M1Code::from_counts(const std::vector<uint32_t>& counts) { return M1Code(huffman_lengths(counts)); }

void M1Code::write_table(M1Writer& w) const {
  // Trailing unused symbols are dropped; k can be 16, hence the five bits. A table without symbols
  // is just k = 0.
  size_t k = m_lengths.size();
  while (k > 0 && m_lengths[k - 1] == 0) k--;
  w.bits(static_cast<uint32_t>(k), 5);
  for (size_t s = 0; s < k; s++) w.bits(m_lengths[s], 4);
}

// The symbol is the value's bit count: 0 and 1 stand for themselves, 5 gives 3 and 32767 gives 15.
uint32_t M1Code::symbol_of(uint32_t value) { return value < 2 ? value : static_cast<uint32_t>(std::bit_width(value)); }

void M1Code::write_value(M1Writer& w, uint32_t value) const {
  if (value > kM1MaxValue) throw std::invalid_argument("an RNC method-1 value is at most 32767");
  uint32_t s = symbol_of(value);
  if (s >= m_lengths.size() || m_lengths[s] == 0) throw std::invalid_argument("the table has no code for the value");
  w.bits(m_codes[s], m_lengths[s]);
  // The top bit is implied by the symbol, so only those below it follow: 5 (101) sends symbol 3
  // and the two bits 01.
  if (s >= 2) w.bits(value & ((1u << (s - 1)) - 1), s - 1);
}

void M2Writer::bit(uint32_t b) {
  // m_ctrl keeps the control byte's index, as the output can grow before its eight bits are used
  // up, from the top bit down.
  if (m_left == 0) {
    m_ctrl = m_out.size();
    m_out.push_back(0);
    m_left = 8;
  }
  m_left--;
  if (b & 1u) m_out[m_ctrl] |= static_cast<uint8_t>(1u << m_left);
}

void M2Writer::bits(uint32_t value, uint32_t n) {
  for (uint32_t i = n; i-- > 0;) bit((value >> i) & 1u);
}

void M2Writer::offset(uint32_t offset) {
  if (offset == 0 || offset > kM2Window) throw std::invalid_argument("an RNC method-2 offset is 1 to 4096");
  // The low eight bits go out as a byte and h, 0 to 15, as a prefix code. Offset 1000 gives v =
  // 0x3E7 and h = 3: bits 100 and 1, then byte E7.
  uint32_t v = offset - 1, h = v >> 8;
  if (h == 0) {
    bit(0);
  } else if (h == 1) {
    bits(0b110, 3);
  } else if (h <= 3) {
    bits(0b100, 3);
    bit(h - 2);
  } else if (h <= 7) {
    bit(1);
    bit((h >> 1) & 1);
    bit(1);
    bit(h & 1);
    bit(1);
  } else {
    // top is 4 to 7, so its high bit is implied. The fifth bit is 0 here and 1 in the form above,
    // which tells them apart; h = 13 sends 1 1 1 0 0 1.
    uint32_t top = h >> 1;
    bit(1);
    bit((top >> 1) & 1);
    bit(1);
    bit(top & 1);
    bit(0);
    bit(h & 1);
  }
  byte(static_cast<uint8_t>(v));
}

std::vector<uint8_t> with_header(uint8_t method, uint32_t unpacked, const std::vector<uint8_t>& stream,
                                 uint8_t chunks) {
  std::vector<uint8_t> out{'R', 'N', 'C', method};
  put_be32(out, unpacked);
  put_be32(out, static_cast<uint32_t>(stream.size()));
  out.insert(out.end(), {0, 0, 0, 0, 0, chunks});  // checksums and leeway: the unpacker reads none
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

std::vector<uint8_t> sample_data(size_t n, uint32_t seed) {
  static const char* kWords[] = {"tumble ", "ford ", "norvale ", "the ", "river ", "stone ", "of ", "and "};
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  while (out.size() < n) {
    // Mixes word text, runs of one byte, random bytes and a pattern of period 7, to call for both
    // matches and literals. Whole pieces are added, so the result is cut to n at the end.
    switch (rng() % 4) {
      case 0:
        for (int i = 0; i < 40; i++) {
          std::string_view w = kWords[rng() % 8];
          out.insert(out.end(), w.begin(), w.end());
        }
        break;
      case 1: out.insert(out.end(), 100 + rng() % 5000, static_cast<uint8_t>(rng())); break;
      case 2:
        for (uint32_t i = 0, k = 20 + rng() % 300; i < k; i++) out.push_back(static_cast<uint8_t>(rng()));
        break;
      default:
        for (uint32_t i = 0, k = 500 + rng() % 3000; i < k; i++) out.push_back(static_cast<uint8_t>(i % 7 * 31));
        break;
    }
  }
  out.resize(n);
  return out;
}

std::vector<uint8_t> pack_m1(const std::vector<uint8_t>& data, const PackOptions& options) {
  // A chunk without matches is a single literal run, whose length must still fit a method 1 value.
  size_t chunk = std::clamp<size_t>(options.chunk_bytes, 1, kM1MaxValue);
  Matcher matcher(data, kM1Window, kM1MaxMatch, kM1Window);
  M1Writer w;
  w.bits(0, 2);
  size_t chunks = 0;
  // The second condition gives empty input one chunk, with a single sub-chunk of no literals.
  for (size_t start = 0; start < data.size() || chunks == 0; start += chunk) {
    size_t end = std::min(data.size(), start + chunk);
    std::vector<SubChunk> subs = parse(matcher, start, end);

    std::vector<uint32_t> run_counts(16), distance_counts(16), length_counts(16);
    for (size_t i = 0; i < subs.size(); i++) {
      run_counts[M1Code::symbol_of(static_cast<uint32_t>(subs[i].literals))]++;
      // The last sub-chunk has no match; its length less 2 would wrap round.
      if (i + 1 == subs.size()) break;
      distance_counts[M1Code::symbol_of(subs[i].match.distance - 1)]++;
      length_counts[M1Code::symbol_of(subs[i].match.length - 2)]++;
    }
    M1Code runs = M1Code::from_counts(run_counts);
    M1Code distances = M1Code::from_counts(distance_counts);
    M1Code lengths = M1Code::from_counts(length_counts);
    runs.write_table(w);
    distances.write_table(w);
    lengths.write_table(w);
    // The count fits 16 bits: all but the last sub-chunk cover at least two bytes of at most
    // 32767.
    w.bits(static_cast<uint32_t>(subs.size()), 16);
    for (size_t i = 0; i < subs.size(); i++) {
      const SubChunk& s = subs[i];
      runs.write_value(w, static_cast<uint32_t>(s.literals));
      if (s.literals != 0) w.literals(data.data() + s.literals_at, s.literals);
      if (i + 1 == subs.size()) break;
      distances.write_value(w, s.match.distance - 1);
      lengths.write_value(w, s.match.length - 2);
    }
    chunks++;
    if (end == data.size()) break;
  }
  return with_header(1, static_cast<uint32_t>(data.size()), w.bytes(), static_cast<uint8_t>(chunks));
}

std::vector<uint8_t> pack_m2(const std::vector<uint8_t>& data, const PackOptions& options) {
  // No upper limit is needed here, as m2_literals splits long runs itself.
  size_t chunk = std::max<size_t>(options.chunk_bytes, 1);
  Matcher matcher(data, kM2Window, kM2MaxMatch, kM2ShortWindow);
  M2Writer w;
  w.bits(0, 2);
  size_t chunks = 0;
  for (size_t start = 0; start < data.size() || chunks == 0; start += chunk) {
    size_t end = std::min(data.size(), start + chunk);
    for (const SubChunk& sub : parse(matcher, start, end)) {
      m2_literals(w, data.data() + sub.literals_at, sub.literals);
      if (sub.match.length != 0) m2_match(w, sub.match);
    }
    chunks++;
    bool more = end < data.size();
    m2_chunk_end(w, more);
    if (!more) break;
  }
  return with_header(2, static_cast<uint32_t>(data.size()), w.bytes(), static_cast<uint8_t>(chunks));
}

}  // namespace rnckit
