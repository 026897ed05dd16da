// "RT64: " lines about what the device skips: each kind once for the device's
// life (the program has one device for its whole run), so a list repeated
// every frame does not flood standard error. Graphics thread only.
#pragma once

#include <bitset>
#include <cstdint>

namespace RT64 {

enum class Warning : uint32_t {
  kUnknownCommand = 0,  // + opcode: 256 kinds
  kCopyModeTriangle = 256,
  kYuvTexture,
  kVertexRange,
  kMatrixStack,
  kListPastMemory,
  kCommandLimit,
  kListDepth,
  kCount
};

class Warnings {
 public:
  // True the first time a kind is asked for; the caller then prints.
  bool first(Warning w, uint32_t sub = 0) {
    const uint32_t i = static_cast<uint32_t>(w) + sub;
    if (i >= m_seen.size() || m_seen[i]) return false;
    m_seen[i] = true;
    return true;
  }
  // Lists that were cut short: one line each, for the first kListLines of them.
  bool cut_list() { return m_cut_lists++ < kListLines; }

  static constexpr uint32_t kListLines = 20;

 private:
  std::bitset<static_cast<size_t>(Warning::kCount)> m_seen;
  uint32_t m_cut_lists = 0;
};

}  // namespace RT64
