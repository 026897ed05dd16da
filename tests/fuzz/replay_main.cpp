// The fuzz targets in the test suite: every seed of the corpus, then a fixed
// number of inputs mutated from the seeds by a generator with a fixed seed.
// The same inputs on every machine and every run, so a failure repeats; the
// fuzz preset's libFuzzer runs explore further.
//   replay <corpus folder> <mutated inputs>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Generator {
  uint64_t state = 0x9E3779B97F4A7C15ull;
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
};

constexpr uint8_t kInteresting[] = {0, 1, 0x7F, 0x80, 0xFF, '\r', '\n', '=', '#', ';', ':', ',', '+', '@', ' ', '!'};

void mutate(Bytes& b, const std::vector<Bytes>& seeds, Generator& g, size_t max_size) {
  int steps = 1 + static_cast<int>(g.below(4));
  for (int s = 0; s < steps; s++) {
    switch (g.below(7)) {
      case 0:  // flip a bit
        if (!b.empty()) b[g.below(b.size())] ^= static_cast<uint8_t>(1u << g.below(8));
        break;
      case 1:  // a byte that parsers look at
        if (!b.empty()) b[g.below(b.size())] = kInteresting[g.below(sizeof kInteresting)];
        break;
      case 2:  // insert
        if (b.size() < max_size)
          b.insert(b.begin() + static_cast<long>(g.below(b.size() + 1)), static_cast<uint8_t>(g.next()));
        break;
      case 3:  // erase a run
        if (!b.empty()) {
          size_t at = g.below(b.size());
          size_t n = std::min(b.size() - at, 1 + g.below(16));
          b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
        }
        break;
      case 4:  // repeat a run
        if (!b.empty() && b.size() < max_size) {
          size_t at = g.below(b.size());
          size_t n = std::min({b.size() - at, 1 + g.below(64), max_size - b.size()});
          Bytes run(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
          b.insert(b.begin() + static_cast<long>(g.below(b.size() + 1)), run.begin(), run.end());
        }
        break;
      case 5: {  // a piece of another seed
        const Bytes& o = seeds[g.below(seeds.size())];
        if (o.empty() || b.size() >= max_size) break;
        size_t at = g.below(o.size());
        size_t n = std::min({o.size() - at, 1 + g.below(256), max_size - b.size()});
        b.insert(b.begin() + static_cast<long>(g.below(b.size() + 1)), o.begin() + static_cast<long>(at),
                 o.begin() + static_cast<long>(at + n));
        break;
      }
      default:  // cut the end
        if (!b.empty()) b.resize(g.below(b.size()));
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s <corpus folder> <mutated inputs>\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(argv[1]))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());  // the same order everywhere
  std::vector<Bytes> seeds;
  size_t largest = 0;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    largest = std::max(largest, seeds.back().size());
  }
  if (seeds.empty()) {
    fprintf(stderr, "no seeds in %s\n", argv[1]);
    return 2;
  }
  for (const Bytes& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  const long inputs = std::strtol(argv[2], nullptr, 10);
  const size_t max_size = std::max<size_t>(largest * 2, 4096);
  Generator g;
  for (long i = 0; i < inputs; i++) {
    Bytes b = seeds[g.below(seeds.size())];
    mutate(b, seeds, g, max_size);
    LLVMFuzzerTestOneInput(b.data(), b.size());
  }
  printf("%zu seeds and %ld mutated inputs\n", seeds.size(), inputs);
  return 0;
}
