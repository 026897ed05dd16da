// The one entry every fuzz target defines. Under the fuzz preset libFuzzer
// calls it; in the test build replay_main.cpp calls it with the seed corpus
// and a fixed number of inputs made from it with a fixed seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace tffuzz {

// A folder of the target's own for files an input needs, made once per
// process and removed at its end.
const std::filesystem::path& scratch_folder();

}  // namespace tffuzz
