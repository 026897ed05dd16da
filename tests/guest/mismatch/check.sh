#!/usr/bin/env bash
# Compiles each planted mismatch and passes when the compiler refuses it with
# the expected message and names the routine. Arguments: compiler, source root.
set -u
cxx=$1 root=$2
status=0
check() {
  local file=$1 message=$2 routine=$3 out
  if out=$("$cxx" -std=c++20 -fsyntax-only -I"$root" "$root/tests/guest/mismatch/$file" 2>&1); then
    echo "FAIL $file compiled"; status=1; return
  fi
  if ! grep -qF "$message" <<<"$out"; then echo "FAIL $file: no \"$message\""; status=1; fi
  if ! grep -qF "$routine" <<<"$out"; then echo "FAIL $file: the message does not name $routine"; status=1; fi
}
check missing_argument.cpp "passes_the_declared_number_of_arguments" "sym::tri_build"
check double_for_float.cpp "passes_arguments_of_the_declared_kinds" "sym::ceiling_height"
check wrong_registration.cpp "GUEST_ROUTINE(tri_build): the function's parameters or result differ" "tri_build"
exit $status
