/*
 * Turns leaf symbols into one bit sequence and, in step, into the values those symbols stand for,
 * so a test can compare them with a decoder's output. The constructor builds a tree per book;
 * block() then codes scale indexes and coefficients through pass(), which moves along the code
 * list to pick the book for each symbol. Blocks must be added in stream order, since later ones
 * store differences from the one before. write_stream() comes after the last block because it
 * writes the sequence and block count gathered so far.
 */
#include "tests/audiolib/support/packed_stream.h"

#include <stdexcept>

#include "game/audiolib/packed_wave.h"

namespace audiotest {

using namespace game::audiolib;

namespace {
constexpr uint32_t kBookBytes = 0x24;
constexpr uint16_t kEscapeWidth = 16;  // an escape is then the next 16 bits of the sequence
}  // namespace

PackedStreamEncoder::PackedStreamEncoder(std::vector<PackedBookSpec> books, std::vector<PackedEntrySpec> entries)
    : books_(std::move(books)), entries_(std::move(entries)) {
  for (const auto& b : books_) {
    // Node 0 is the root and is no node's child, so a child index of 0 can mean that there is
    // none.
    std::vector<Node> t(1);
    for (const auto& c : b.codes) {
      uint16_t n = 0;
      for (size_t k = 0; k < c.bits.size(); k++) {
        const bool one = c.bits[k] == '1';
        if ((one ? t[n].one : t[n].zero) == 0) {
          // The new index is linked before push_back, which may move the nodes and leave a
          // reference into t dangling.
          const auto fresh = static_cast<uint16_t>(t.size());
          (one ? t[n].one : t[n].zero) = fresh;
          t.push_back({});
        }
        n = one ? t[n].one : t[n].zero;
      }
      // A code may not end on a node that has children: once 01 is in the tree, adding 0 throws.
      if (t[n].zero != 0 || t[n].one != 0) throw std::invalid_argument("code not prefix-free: " + c.bits);
      t[n] = {kLeafMark, c.leaf};
    }
    trees_.push_back(std::move(t));
  }
}

// Highest bit first: value 5 in width 6 appends 000101.
void PackedStreamEncoder::put_bits(uint32_t value, uint32_t width) {
  for (uint32_t k = width; k-- > 0;) bits_.push_back(((value >> k) & 1) != 0);
}

const PackedCode* PackedStreamEncoder::find_code(uint32_t entry, uint16_t leaf) const {
  for (const auto& c : books_.at(entries_.at(entry).book).codes)
    if (c.leaf == leaf) return &c;
  return nullptr;
}

void PackedStreamEncoder::put_leaf(uint32_t entry, uint16_t leaf) {
  const PackedCode* c = find_code(entry, leaf);
  if (c == nullptr) throw std::invalid_argument("leaf not in the entry's book");
  for (char b : c->bits) bits_.push_back(b == '1');
}

// An entry covers the values from start up to, not including, start + length, so one with start 4
// and length 4 is done at i = 8.
bool PackedStreamEncoder::done(uint32_t entry, int32_t i) const {
  return entries_.at(entry).start + entries_.at(entry).length <= i;
}

uint32_t PackedStreamEncoder::pass(uint32_t entry, const std::vector<PackedSym>& syms, int32_t count,
                                   std::vector<int16_t>& out) {
  int32_t i = 0;
  for (const auto& s : syms) {
    if (i >= count) throw std::invalid_argument("symbols past the end of the pass");
    const uint32_t book = entries_.at(entry).book;
    put_leaf(entry, s.leaf);
    const uint16_t cls = s.leaf & kLeafClass;
    if (cls == 0 || cls == kLeafNegative) {
      out.push_back(static_cast<int16_t>(s.leaf));
      i++;
    } else if (s.leaf == kLeafEscape) {
      put_bits(s.escape, kEscapeWidth);
      out.push_back(static_cast<int16_t>(s.escape));
      i++;
    } else if (cls == kLeafRun) {
      const auto& p = books_.at(book).patterns.at(s.leaf & 0xFF);
      out.insert(out.end(), p.begin(), p.end());
      i += static_cast<int32_t>(p.size());
    } else if (cls == kLeafEnd) {
      // An end leaf fills the rest of the pass with zeros, then skips each entry that ends at or
      // before count; at() throws unless an entry that ends later follows.
      out.resize(out.size() + static_cast<size_t>(count - i), 0);
      while (done(entry, count)) entry++;
      return entry;
    }
    if (i > count) throw std::invalid_argument("a run past the end of the pass");
    // One symbol moves on by at most one entry, however many values a run added.
    if (done(entry, i)) entry++;
  }
  if (i != count) throw std::invalid_argument("symbols short of the pass");
  return entry;
}

std::vector<int16_t> PackedStreamEncoder::block(const std::array<uint16_t, 16>& index,
                                                const std::vector<PackedSym>& coefficients) {
  uint32_t entry = 0;
  std::vector<int16_t> values;
  if (blocks_++ == 0) {
    for (uint16_t v : index) put_bits(v, 6);
    while (entries_.at(entry).kind != 0) entry++;
  } else {
    // e follows the entry that pass() will be at for each delta, because whether a delta can be a
    // literal depends on that entry's book.
    std::vector<PackedSym> deltas;
    uint32_t e = 0;
    for (size_t b = 0; b < index.size(); b++) {
      // Differences wrap at 16 bits: going from 5 to 3 gives 0xFFFE.
      const auto d = static_cast<uint16_t>(index[b] - prev_[b]);
      const bool literal = ((d & kLeafClass) == 0 || (d & kLeafClass) == kLeafNegative) && find_code(e, d) != nullptr;
      deltas.push_back(literal ? PackedSym{d} : PackedSym{kLeafEscape, d});
      if (done(e, static_cast<int32_t>(b + 1))) e++;
    }
    entry = pass(0, deltas, 16, values);
    values.clear();
  }
  prev_ = index;
  pass(entry, coefficients, kPackedBlockSamples, values);
  return values;
}

void PackedStreamEncoder::write_tables(guest::Guest& g, uint32_t tables) const {
  std::vector<uint32_t> book_addr;
  for (size_t b = 0; b < books_.size(); b++) {
    // Each book is laid out as record, tree nodes, patterns, and the next one starts at a multiple
    // of 16: an end at 0x1234 moves it to 0x1240.
    const uint32_t book = tables;
    const uint32_t tree = book + kBookBytes;
    const uint32_t patterns = tree + PackedTreeNode::size * static_cast<uint32_t>(trees_[b].size());
    g.write(book, PackedCodeBook::escape_width, kEscapeWidth);
    g.write(book, PackedCodeBook::tree, tree);
    g.write(book, PackedCodeBook::patterns, patterns);
    for (size_t n = 0; n < trees_[b].size(); n++) {
      const uint32_t at = tree + PackedTreeNode::size * static_cast<uint32_t>(n);
      g.write(at, PackedTreeNode::zero_child, trees_[b][n].zero);
      g.write(at, PackedTreeNode::one_child, trees_[b][n].one);
    }
    for (size_t p = 0; p < books_[b].patterns.size(); p++) {
      const auto& values = books_[b].patterns[p];
      if (values.size() > kPatternMaxValues) throw std::invalid_argument("pattern too long");
      const uint32_t at = patterns + PackedPattern::size * static_cast<uint32_t>(p);
      for (size_t j = 0; j < values.size(); j++)
        g.write_u32(at + PackedPattern::words + 4 * static_cast<uint32_t>(j),
                    0xABCD0000u | static_cast<uint16_t>(values[j]));  // the high half is not read
      g.write(at, PackedPattern::count, static_cast<int32_t>(values.size()));
    }
    book_addr.push_back(book);
    tables = (patterns + PackedPattern::size * static_cast<uint32_t>(books_[b].patterns.size()) + 15) & ~15u;
  }
  for (size_t e = 0; e < entries_.size(); e++) {
    const uint32_t at = packed::code_list + PackedCodeTableEntry::size * static_cast<uint32_t>(e);
    g.write(at, PackedCodeTableEntry::kind, entries_[e].kind);
    g.write(at, PackedCodeTableEntry::start, entries_[e].start);
    g.write(at, PackedCodeTableEntry::length, entries_[e].length);
    g.write(at, PackedCodeTableEntry::book, book_addr.at(entries_[e].book));
  }
}

void PackedStreamEncoder::write_stream(guest::Guest& g, uint32_t stream, uint32_t rate) const {
  g.write(stream, PackedStreamHeader::sample_rate, rate);
  g.write(stream, PackedStreamHeader::blocks, static_cast<int32_t>(blocks_));
  g.write(stream, PackedStreamHeader::unk_08, 0u);
  // Two spare words: the walker reads 16 bits ahead.
  const size_t words = (bits_.size() + 15) / 16 + 2;
  // Bits fill each word from the top and missing ones are 0; 20 bits take two words, the second
  // padded with 12 zeros, before the two spare words.
  for (size_t w = 0; w < words; w++) {
    uint16_t v = 0;
    for (size_t k = 0; k < 16; k++) {
      const size_t at = 16 * w + k;
      v = static_cast<uint16_t>(v << 1 | (at < bits_.size() && bits_[at] ? 1 : 0));
    }
    g.write_u16(stream + PackedStreamHeader::size + 2 * static_cast<uint32_t>(w), v);
  }
}

}  // namespace audiotest
