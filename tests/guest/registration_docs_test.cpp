// The doc comment above each registered routine names the address the routine
// is registered at. The guest libraries' sources are read from the source tree
// (TF_SOURCE_ROOT) and compared with this binary's registrations, which hold
// every guest library.
//
// Rule: in a source file, a registration line (GUEST_ROUTINE, GUEST_ROUTINE_SIZED,
// GUEST_HOOK or GUEST_WRAPPER of a routine's name) goes with the last line
// opening with "/// 0x" between the file's previous registration line (or its
// start) and it, and that line's first address must be the registered one.
// Later addresses on the line (a range's end, twins) are not compared. A
// registration with no such line there (a twin documented with its sibling,
// the tables of wrappers and hooks) has no comment to compare.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/guest/registry.h"

namespace {

namespace fs = std::filesystem;

// Where registrations live: the game's subsystems and the port's hooks.
const char* const kSourceFolders[] = {"game", "src"};

std::string hex(uint32_t addr) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", addr);
  return text;
}

struct DocLine {
  int line;
  uint32_t addr;
};

std::string_view trim_start(std::string_view s) {
  const size_t i = s.find_first_not_of(" \t");
  return i == std::string_view::npos ? std::string_view{} : s.substr(i);
}

// The first address of a line opening with "/// 0x" and eight hex digits.
std::optional<uint32_t> doc_address(std::string_view line) {
  constexpr std::string_view kOpen = "/// 0x";
  line = trim_start(line);
  if (!line.starts_with(kOpen) || line.size() < kOpen.size() + 8) return std::nullopt;
  const std::string digits(line.substr(kOpen.size(), 8));
  if (digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) return std::nullopt;
  return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}

// The routine's name of a registration line, empty for any other line.
std::string registered_name(std::string_view line) {
  constexpr std::string_view kForms[] = {"GUEST_ROUTINE(", "GUEST_ROUTINE_SIZED(", "GUEST_HOOK(", "GUEST_WRAPPER("};
  line = trim_start(line);
  for (std::string_view form : kForms) {
    if (!line.starts_with(form)) continue;
    const std::string_view rest = line.substr(form.size());
    return std::string(rest.substr(0, rest.find_first_of(",)")));
  }
  return {};
}

TEST(RegistrationDocs, DocCommentNamesTheRegisteredAddress) {
  std::map<std::string, uint32_t> registered;
  for (const game::guest::RegisteredRoutine& r : game::guest::registered_routines()) registered[r.name] = r.addr;

  const fs::path root = TF_SOURCE_ROOT;
  int compared = 0;
  for (const char* folder : kSourceFolders) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
      const fs::path ext = e.path().extension();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string file = e.path().lexically_relative(root).string();
      std::ifstream in(e.path());
      std::optional<DocLine> last_doc;
      std::string text;
      for (int line = 1; std::getline(in, text); line++) {
        if (const std::optional<uint32_t> addr = doc_address(text)) {
          last_doc = DocLine{line, *addr};
          continue;
        }
        const std::string name = registered_name(text);
        if (name.empty()) continue;
        const auto it = registered.find(name);
        if (it == registered.end()) {
          ADD_FAILURE_AT(file.c_str(), line) << name << " is not registered in this binary; link its library";
        } else if (last_doc) {
          compared++;
          if (last_doc->addr != it->second)
            ADD_FAILURE_AT(file.c_str(), last_doc->line) << "the doc comment names " << hex(last_doc->addr) << ", "
                                                         << name << " is registered at " << hex(it->second);
        }
        last_doc.reset();
      }
    }
  }
  EXPECT_GT(compared, 0) << "no documented registration under " << root;
}

// The registry's file and line lead to the registration itself: the line
// names the routine (a macro line, or a table row that names it).
TEST(RegistrationDocs, EachRegistrationKeepsTheLineThatMadeIt) {
  const fs::path root = TF_SOURCE_ROOT;
  std::map<std::string, std::vector<std::string>> files;
  int checked = 0;
  for (const game::guest::RegisteredRoutine& r : game::guest::registered_routines()) {
    if (r.file[0] == '\0') continue;  // made at run time by a test
    ASSERT_GT(r.line, 0) << r.name;
    std::vector<std::string>& lines = files[r.file];
    if (lines.empty()) {
      std::ifstream in(root / r.file);
      ASSERT_TRUE(in) << r.name << ": " << r.file << " is not a source file";
      for (std::string l; std::getline(in, l);) lines.push_back(l);
    }
    ASSERT_LE(static_cast<size_t>(r.line), lines.size()) << r.name;
    const std::string& text = lines[static_cast<size_t>(r.line) - 1];
    EXPECT_NE(text.find(r.name), std::string::npos) << r.file << ":" << r.line << " does not name " << r.name;
    checked++;
  }
  EXPECT_GT(checked, 1000);
}

}  // namespace
