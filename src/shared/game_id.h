// The game's id and the program's title.
#pragma once

namespace tf {

// The runtime registers the game under it, the kept ROM copy is named by it
// and the launcher's marker names it.
inline constexpr const char* kGameId = "tumbleford.n64.nv.1.0";
// The window's title, the error box's and the first log line's.
inline constexpr const char* kProgramTitle = "Tumbleford: Recompiled (Norvale)";

}  // namespace tf
