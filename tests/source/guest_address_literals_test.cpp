// Guest addresses are named, not written. A literal 0x80 followed by exactly
// six hex digits (any case, digit separators ignored, any integer suffix such
// as u or UL) may stand only
//   - in a header (.h) under game/ or lib/guest/: the record headers, the
//     memory map, the symbol headers and the game's data-image words;
//   - under tests/ and bench/: test data (fixture layouts, inputs and
//     expected values), which no header owns;
//   - where kAllowed lists its file and its exact spelling, with the reason.
// Comments, string literals and character literals do not count. Every other
// file (the .cpp files of game/ and lib/, all of src/, tools/, rsp.nv/ ...)
// names the address through its owner's header. The tree scanned is every
// top-level folder of the repository except hidden ones and build*.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Allowed {
  const char* path;     // from the repository root
  const char* literal;  // as written
  const char* reason;
};
const Allowed kAllowed[] = {
    {"tools/rommaker/rom.cpp", "0x80371240", "the ROM header's PI settings word, not an address"},
};

struct Literal {
  int line;
  std::string text;
};

bool is_ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// 0x80 and six hex digits, then only an integer suffix.
bool is_guest_address(std::string token) {
  token.erase(std::remove(token.begin(), token.end(), '\''), token.end());
  if (token.size() < 10 || token[0] != '0' || (token[1] != 'x' && token[1] != 'X')) return false;
  if (token[2] != '8' || token[3] != '0') return false;
  for (size_t i = 4; i < 10; i++)
    if (!std::isxdigit(static_cast<unsigned char>(token[i]))) return false;
  for (size_t i = 10; i < token.size(); i++)
    if (std::string_view("uUlL").find(token[i]) == std::string_view::npos) return false;
  return true;
}

// The guest-address literals of C++ source text, outside comments, string
// literals and character literals.
std::vector<Literal> guest_address_literals(const std::string& s) {
  std::vector<Literal> found;
  int line = 1;
  size_t i = 0;
  const size_t n = s.size();
  // Skips to just past the end marker, counting lines.
  auto skip_to = [&](const std::string& end) {
    size_t e = s.find(end, i);
    e = e == std::string::npos ? n : e + end.size();
    line += static_cast<int>(std::count(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(e), '\n'));
    i = e;
  };
  auto skip_quoted = [&](char q) {
    for (i++; i < n && s[i] != q && s[i] != '\n'; i++)
      if (s[i] == '\\' && i + 1 < n) i++;
    if (i < n && s[i] == q) i++;
  };
  while (i < n) {
    const char c = s[i];
    if (c == '\n') {
      line++;
      i++;
    } else if (s.compare(i, 2, "//") == 0) {
      i = std::min(s.find('\n', i), n);  // the newline is counted above
    } else if (s.compare(i, 2, "/*") == 0) {
      skip_to("*/");
    } else if (c == '"' || c == '\'') {
      skip_quoted(c);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t b = i;
      while (i < n && (is_ident(s[i]) || s[i] == '.' || (s[i] == '\'' && i + 1 < n && is_ident(s[i + 1])))) i++;
      std::string token = s.substr(b, i - b);
      if (is_guest_address(token)) found.push_back({line, token});
    } else if (is_ident(c)) {
      size_t b = i;
      while (i < n && is_ident(s[i])) i++;
      const std::string word = s.substr(b, i - b);
      const bool raw = !word.empty() && word.back() == 'R' &&
                       (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR");
      if (raw && i < n && s[i] == '"') {
        size_t open = s.find('(', i);
        if (open == std::string::npos) break;
        const std::string end = ")" + s.substr(i + 1, open - i - 1) + "\"";
        i = open + 1;
        skip_to(end);
      }
    } else {
      i++;
    }
  }
  return found;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Where a literal needs no allowlist entry; path from the repository root.
bool place_allows_literals(const std::string& path) {
  const bool header = fs::path(path).extension() == ".h";
  if (header && (starts_with(path, "game/") || starts_with(path, "lib/guest/"))) return true;
  return starts_with(path, "tests/") || starts_with(path, "bench/");
}

bool is_source(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".h" || e == ".cpp" || e == ".hpp" || e == ".cc" || e == ".inc";
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Finding {
  std::string path;
  Literal literal;
};

// Every literal of the tree outside the places that allow them.
std::vector<Finding> literals_outside_their_places(const fs::path& root) {
  std::vector<Finding> out;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || starts_with(name, ".") || starts_with(name, "build")) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
      if (!e.is_regular_file() || !is_source(e.path())) continue;
      const std::string path = fs::relative(e.path(), root).generic_string();
      if (place_allows_literals(path)) continue;
      for (const Literal& l : guest_address_literals(read_file(e.path()))) out.push_back({path, l});
    }
  }
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return std::pair(a.path, a.literal.line) < std::pair(b.path, b.literal.line);
  });
  return out;
}

bool allowed(const Finding& f) {
  return std::any_of(std::begin(kAllowed), std::end(kAllowed),
                     [&](const Allowed& a) { return f.path == a.path && f.literal.text == a.literal; });
}

TEST(GuestAddressLiterals, StandOnlyInTheirPlaces) {
  const std::vector<Finding> found = literals_outside_their_places(TF_SOURCE_ROOT);
  for (const Finding& f : found) {
    if (allowed(f)) continue;
    ADD_FAILURE() << f.path << ":" << f.literal.line << ": guest address " << f.literal.text
                  << " written as a literal; name it in its owner's header (record header, memory map or "
                     "symbol header) and use the name here";
  }
}

TEST(GuestAddressLiterals, EveryAllowlistEntryIsStillNeeded) {
  const std::vector<Finding> found = literals_outside_their_places(TF_SOURCE_ROOT);
  for (const Allowed& a : kAllowed) {
    const bool used = std::any_of(found.begin(), found.end(),
                                  [&](const Finding& f) { return f.path == a.path && f.literal.text == a.literal; });
    EXPECT_TRUE(used) << "allowlist entry " << a.path << " " << a.literal << " (" << a.reason
                      << ") matches nothing any more; remove it";
  }
}

TEST(GuestAddressLiterals, RecognisesTheLiteralsOfCodeOnly) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"plain", "uint32_t a = 0x800C4760;", {"0x800C4760"}},
      {"lower case, suffix", "f(0x800c4760u, 0X80000000UL);", {"0x800c4760u", "0X80000000UL"}},
      {"digit separator", "int a = 0x800C'4760;", {"0x800C'4760"}},
      {"seven or nine digits", "a = 0x800C476; b = 0x800C47600;", {}},
      {"other high byte", "a = 0x810C4760 | 0x08000000;", {}},
      {"inside an identifier", "g(D_800ACC10, k0x800C4760);", {}},
      {"line comment", "a = 1;  // 0x800C4760\nb = 0x80000400;", {"0x80000400"}},
      {"block comment", "/* 0x800C4760\n */ c = 0x80000400;", {"0x80000400"}},
      {"strings and characters", "s = \"0x800C4760\"; t = '\"'; u = 0x80000400;", {"0x80000400"}},
      {"raw string", "s = R\"x(0x800C4760 )\" )x\"; u = 0x80000400;", {"0x80000400"}},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> got;
    for (const Literal& l : guest_address_literals(c.text)) got.push_back(l.text);
    EXPECT_EQ(got, c.want) << c.name;
  }
  const std::vector<Literal> lines = guest_address_literals("a;\n/* x\ny */\n\"s\" // c\nb = 0x80000400;\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].line, 5);
}

TEST(GuestAddressLiterals, PlacesThatAllowThem) {
  const std::pair<const char*, bool> kPlaces[] = {
      {"game/kernel/game_state.h", true},   {"game/guest/sym.h", true},     {"lib/guest/memory_map.h", true},
      {"tests/kernel/heap_test.cpp", true}, {"bench/math_bench.cpp", true}, {"game/kernel/vmem.cpp", false},
      {"lib/runtime/vi.h", false},          {"lib/guest/mem.cpp", false},   {"src/menu/menu_list.h", false},
      {"tools/rommaker/rom.h", false},      {"rsp.nv/aspMain.cpp", false},
  };
  for (const auto& [path, allows] : kPlaces) EXPECT_EQ(place_allows_literals(path), allows) << path;
}

}  // namespace
