/*
 * Keeps the process-wide hook and frame counter that presenting code uses, and turns environment
 * text and adapter lists into decisions. Both choosers scan their list once and ask
 * matches_gpu_setting about each entry, so that a match outweighs memory size or device type.
 */
#include "lib/renderer/port/port_changes.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace RT64 {

std::atomic<DeviceLostHook> device_lost_hook{nullptr};
std::atomic<uint64_t> presented_frame_count{0};

void report_lost_device(const char* label, uint32_t code, uint32_t reason) {
  // One load into a local serves both the test and the call, so a hook cleared in between cannot
  // lead to a null call.
  if (DeviceLostHook hook = device_lost_hook.load()) hook(label, code, reason);
}

int64_t parse_gpu_lost(const char* text) {
  if (!text) return 0;
  // strtoll leaves errno alone on success, so an old ERANGE would otherwise turn a good number
  // into 0.
  errno = 0;
  long long v = std::strtoll(text, nullptr, 10);
  return errno == ERANGE ? 0 : static_cast<int64_t>(v);
}

int64_t gpu_lost_present() {
  static const int64_t n = parse_gpu_lost(std::getenv("TF_GPU_LOST"));
  return n;
}

namespace {
std::string lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which bytes above 127 would be as signed char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

bool matches_gpu_setting(const char* setting, std::string_view name, uint32_t vendor) {
  if (!setting || !*setting) return false;
  std::string s = lower(setting);
  if (s == "auto") return false;
  if (s == "intel") return vendor == 0x8086;
  if (s == "nvidia") return vendor == 0x10DE;
  if (s == "amd") return vendor == 0x1002;
  return lower(name).find(s) != std::string::npos;
}

bool matches_gpu_setting(std::string_view name, uint32_t vendor) {
  return matches_gpu_setting(std::getenv("RT64_PREFERRED_GPU"), name, vendor);
}

AdapterChoice choose_adapter(const std::vector<AdapterInfo>& adapters, const char* setting) {
  AdapterChoice best;
  for (size_t i = 0; i < adapters.size(); i++) {
    bool m = matches_gpu_setting(setting, adapters[i].name, adapters[i].vendor);
    // An unmatched 8 GB adapter gives way to a matching 2 GB one, which an unmatched 16 GB one
    // then cannot replace.
    bool take = best.index < 0 || (m && !best.matched) ||
                (m == best.matched && adapters[i].dedicated_memory > adapters[best.index].dedicated_memory);
    if (take) best = {static_cast<int>(i), m};
  }
  return best;
}

PhysicalDeviceChoice choose_physical_device(const std::vector<PhysicalDeviceInfo>& devices, const char* setting) {
  // A matching CPU device (101) beats an unmatched discrete one (4). A lone unmatched type 0 ranks
  // 0, so the index stays -1.
  static constexpr int kRankByType[] = {0, 3, 4, 2, 1};
  PhysicalDeviceChoice best;
  for (size_t i = 0; i < devices.size(); i++) {
    int32_t type = devices[i].type;
    if (type < 0 || type > 4) continue;
    int rank = kRankByType[type] + (matches_gpu_setting(setting, devices[i].name, devices[i].vendor) ? 100 : 0);
    if (rank > best.rank) best = {static_cast<int>(i), rank};
  }
  return best;
}

}  // namespace RT64
