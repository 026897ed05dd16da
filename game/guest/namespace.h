// game::guest holds the guest ABI helpers the game's folders share (registration, calls by address,
// code sections). It re-exports lib/guest, so that game code, where `guest` finds game::guest first,
// writes guest::Guest and guest::call_guest alike; lib/guest's own namespaces are named here as well,
// so that inside game::guest `abi::` cannot also find a global one (<cxxabi.h> declares ::abi).
// Made by the namespace script from lib/guest; game/guest's own namespaces (detail) stay its own.
#pragma once

namespace guest {}
namespace guest::abi {}
namespace guest::memory_map {}
namespace guest::os {}

namespace game::guest {
using namespace ::guest;
namespace abi = ::guest::abi;
namespace memory_map = ::guest::memory_map;
namespace os = ::guest::os;
}  // namespace game::guest
