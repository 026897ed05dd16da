// Whole-file replacement that a concurrent reader never sees half done: the
// bytes go to a temporary file in the target's folder, are flushed to disk,
// and the temporary file is renamed over the target.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace host {

// false on any failure, with errno's text in *error (when given); the target
// is then as it was and no temporary file is left behind.
bool replace_file_contents(const std::filesystem::path& target, const void* data, size_t size,
                           std::string* error = nullptr);

}  // namespace host
