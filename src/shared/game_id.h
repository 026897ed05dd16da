// The game's id: the runtime registers the game under it, the kept ROM copy
// is named by it and the launcher's marker names it.
#pragma once

namespace tf {

inline constexpr const char* kGameId = "tumbleford.n64.nv.1.0";

}  // namespace tf
