#!/usr/bin/env bash
# Checks that the C++ files a change touches follow .clang-format.
#   scripts/check_format.sh [BASE]   the files changed between BASE (default HEAD~1) and the working tree,
#                                    new untracked files included; every file when BASE does not exist
#                                    (a first commit, a shallow clone)
#   scripts/check_format.sh --all    every file
#   scripts/check_format.sh --list   prints every file the style covers (for reformatting the tree)
# Exit status 1 when a file does not follow the style, 2 when clang-format is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# The project's own C++ sources; files written by our generators keep their generators' layout.
cxx_files() {
  grep -E '\.(h|hpp|cpp|cc|inc)$' |
    grep -E '^(game|src|lib|tests|tools|bench|rsp\.nv)/' |
    grep -vxF -e 'src/menu/pad_picture_data.cpp' || true
}

format=""
for c in clang-format-14 clang-format; do
  if command -v "$c" >/dev/null 2>&1; then format=$c; break; fi
done
if [ -z "$format" ]; then
  echo "check_format: clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
if ! "$format" --version | grep -q 'version 14\.'; then
  echo "check_format: warning: $("$format" --version) is not clang-format 14, which the style is checked with" >&2
fi

mode=${1:-HEAD~1}
case "$mode" in
  --list)
    git ls-files | cxx_files
    exit 0
    ;;
  --all)
    files=$(git ls-files | cxx_files)
    what="all files"
    ;;
  *)
    if git rev-parse --verify -q "$mode^{commit}" >/dev/null; then
      files=$({ git diff --name-only --diff-filter=d "$mode" --; git ls-files --others --exclude-standard; } |
              sort -u | cxx_files)
      what="the files changed since $mode"
    else
      files=$(git ls-files | cxx_files)
      what="all files ($mode does not exist)"
    fi
    ;;
esac

bad=()
while IFS= read -r f; do
  [ -n "$f" ] && [ -f "$f" ] || continue
  if ! "$format" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    bad+=("$f")
  fi
done <<< "$files"

count=$(printf '%s' "$files" | grep -c . || true)
if [ ${#bad[@]} -eq 0 ]; then
  echo "check_format: $what follow .clang-format ($count C++ files)"
  exit 0
fi
echo "check_format: ${#bad[@]} of $count C++ files ($what) do not follow .clang-format:" >&2
printf '  %s\n' "${bad[@]}" >&2
if [ ${#bad[@]} -le 10 ]; then
  echo "To fix them:  $format -i ${bad[*]}" >&2
else
  echo "To fix them:  $format -i FILE... (the files above)" >&2
fi
echo "To see what changes:  $format --dry-run FILE" >&2
exit 1
