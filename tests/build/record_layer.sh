#!/usr/bin/env bash
# The game's records are one layer below its routines. Fails on
# - a record header (game/records/) that includes anything of the project but
#   lib/guest and record headers, or the records of a folder later in the
#   order than its own (game/records/game_state.h, the top, may include all);
# - a cycle among record headers;
# - game code (game/<folder>/) that includes another folder's header other
#   than its symbol header: record headers, symbol headers, the guest ABI and
#   console-OS calls every folder shares (game/guest, game/os) and the folder's
#   own headers only.
# record_layer.sh <source dir> <folder of the records>...   (bottom first)
set -euo pipefail
source=$1
shift
cd "$source"

# #include "..." lines of the project: "file target".
includes() {
  grep -HoE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+"' "$@" 2>/dev/null |
    sed -E 's/:[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)"$/ \1/'
}

edges=$(mktemp)
loop=$(mktemp)
trap 'rm -f "$edges" "$loop"' EXIT

records=$(find game/records -name '*.h' | sort)
code=$(find game -path game/records -prune -o -path game/guest -prune -o -path game/os -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sort)

{
  echo "order $*"
  includes $records | sed 's/^/record /'
  includes $code | sed 's/^/code /'
} | awk '
  $1 == "order" { for (i = 2; i <= NF; i++) rank[$i] = i; next }
  function folder(path, parts) { split(path, parts, "/"); return parts[3] }
  $1 == "record" {
    file = $2; target = $3
    if (target ~ /^lib\/guest\//) next
    if (target !~ /^game\/records\//) {
      printf "%s: a record header includes %s; records include only lib/guest and other records\n", file, target
      bad = 1; next
    }
    edges[++n] = file " " target
    if (file == "game/records/game_state.h") next
    from = folder(file); to = folder(target)
    if (!(from in rank)) { printf "%s: the records of %s have no place in the order\n", file, from; bad = 1; next }
    if (target == "game/records/game_state.h" || !(to in rank) || rank[to] > rank[from]) {
      printf "%s: includes %s, which comes later in the order of the records\n", file, target
      bad = 1
    }
    next
  }
  $1 == "code" {
    file = $2; target = $3
    if (target !~ /^game\//) next
    split(file, f, "/"); split(target, t, "/")
    if (t[2] == f[2] || t[2] == "records" || t[2] == "guest" || t[2] == "os" || t[3] == "sym.h") next
    printf "%s: includes %s; game code includes record headers, symbol headers and its own folder only\n", file, target
    bad = 1
  }
  END {
    for (i = 1; i <= n; i++) print edges[i] > "/dev/stderr"
    exit bad
  }
' 2>"$edges"

# tsort reports a loop among the record headers.
if ! tsort "$edges" >/dev/null 2>"$loop"; then
  cat "$loop" >&2
  echo "record_layer: the record headers include one another in a cycle" >&2
  exit 1
fi
