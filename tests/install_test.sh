#!/usr/bin/env bash
# Installs a build into temporary prefixes and checks what a sysop gets: the programs in
# lib/varnholt, the varnholt- commands on bin, their manual pages, and that the commands run.
# Usage: install_test.sh <build dir> [cmake]
set -uo pipefail
build=${1:?usage: install_test.sh <build dir> [cmake]}
cmake=${2:-cmake}
source "$(dirname "$0")/install_checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix=$work/prefix
if ! bounded "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install $build --prefix $prefix failed" >&2
  exit 1
fi
check_tree "$prefix"
check_programs_and_commands "$prefix"
check_manual_pages "$prefix"
check_completions "$prefix"
check_commands_refuse_without_terminal "$prefix"

# man finds each page by the command's name once the prefix's pages are on its path.
if command -v man >/dev/null; then
  for command in varnholt-configure varnholt-upgrade; do
    MANPATH=$prefix/share/man man -w "$command" >/dev/null 2>&1 ||
      fail "man does not find the page of $command under $prefix/share/man"
  done
fi

# The links are relative, so a tree moved elsewhere still works.
mv "$prefix" "$work/moved"
check_programs_and_commands "$work/moved"
check_commands_refuse_without_terminal "$work/moved"

# A staged install (as packagers make it) puts the same tree under DESTDIR.
if ! DESTDIR=$work/stage bounded "$cmake" --install "$build" --prefix /opt/varnholt >"$work/stage.log" 2>&1; then
  cat "$work/stage.log" >&2
  fail "cmake --install with DESTDIR failed"
else
  check_tree "$work/stage/opt/varnholt"
  check_programs_and_commands "$work/stage/opt/varnholt"
fi

[[ $failures -eq 0 ]] || { echo "$failures install checks failed" >&2; exit 1; }
echo "installed layout, manual pages and commands are as expected"
