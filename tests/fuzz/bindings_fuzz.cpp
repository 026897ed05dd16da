// Binding values as a settings file gives them: any text resolves to tables
// (unknown names are said and skipped), and key names look up safely.
#include <string>
#include <string_view>

#include "src/settings/bindings.h"
#include "src/settings/settings.h"
#include "src/settings/settings_file.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tf::Settings s;
  std::string error;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    tf::apply_setting(s, line, error);
    // The line's value as a key name, too.
    std::string name(line.substr(line.find('=') == std::string_view::npos ? 0 : line.find('=') + 1));
    tf::scancode_from_key_name(name.c_str());
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  tf::BindingTables tables;
  tf::resolve_bindings(s, tables);
  tf::effective_pad_stick(s);
  tf::effective_pad_c_stick(s);
  return 0;
}
