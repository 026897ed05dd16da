// Finding an installed font file by family and weight (fontconfig).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

struct FontFile {
  std::filesystem::path path;
  int index = 0;  // face within a collection file
};

// The installed face that best matches the families (in order of
// preference) at the OpenType weight (400 regular, 600 semibold, 700 bold);
// fontconfig picks the nearest weight the family has. Empty path when
// fontconfig cannot start or knows no font at all.
FontFile match_font_file(const std::vector<std::string>& families, int weight);

}  // namespace host
