#!/usr/bin/env bash
# Builds the Debian package of a build with CPack and checks it: the layout under /usr as
# dpkg-deb lists it, the control fields, the unpacked commands, manual pages and documents, and
# what lintian says of it (any error or warning fails; its whole output is shown).
# Usage: debian_package_test.sh <build dir> [cpack]; status 77 when the machine has no dpkg-deb,
# or (after every other check) no lintian.
set -uo pipefail
build=${1:?usage: debian_package_test.sh <build dir> [cpack]}
cpack=${2:-cpack}
source "$(dirname "$0")/install_checks.sh"
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if ! command -v dpkg-deb >/dev/null; then
  echo "SKIP: dpkg-deb is not installed, so no Debian package can be built or read"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The package is made in the scratch folder, leaving the build folder as it was; under a umask
# that shuts out everyone else, so that the modes in the package are its own.
if ! (umask 077 && timeout --kill-after=5 120 "$cpack" -G DEB --config "$build/CPackConfig.cmake" \
  -B "$work/out" >"$work/cpack.log" 2>&1); then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
fi
shopt -s nullglob
packages=("$work"/out/*.deb)
if [[ ${#packages[@]} -ne 1 ]]; then
  echo "FAIL: cpack made ${#packages[@]} .deb files, not one" >&2
  exit 1
fi
package=${packages[0]}
[[ $(basename "$package") == varnholt-tools_*_*.deb ]] ||
  fail "the package file is named $(basename "$package"), not varnholt-tools_<version>_<architecture>.deb"

# The listing: every path under ./usr/ as the layout has it, with the package's documents
# and lintian's overrides, and the commands as relative links.
listing=$(dpkg-deb -c "$package")
listed=$(awk '{print $6}' <<<"$listing" | sed 's|^\./||; s|/$||' | grep -v '^usr$' | sed 's|^usr/||' | sort)
suffix=
grep -q 'varnholt-configure\.1\.gz$' <<<"$listing" && suffix=.gz
documents=share/doc/varnholt-tools
package_only=(share/doc "$documents" "$documents/copyright" "$documents/changelog.Debian.gz"
  "$documents/README.md.gz" share/lintian share/lintian/overrides share/lintian/overrides/varnholt-tools)
if [[ $listed != "$(expected_tree "$suffix" "${package_only[@]}")" ]]; then
  fail "dpkg-deb -c does not list the layout under /usr:"
  diff <(expected_tree "$suffix" "${package_only[@]}") <(echo "$listed") >&2
fi
for program in configure upgrade; do
  grep -qF "./usr/bin/varnholt-$program -> ../lib/varnholt/$program" <<<"$listing" ||
    fail "dpkg-deb -c does not show usr/bin/varnholt-$program as a link to ../lib/varnholt/$program"
done

# The control fields a package manager and a sysop see.
field() { dpkg-deb -f "$package" "$1"; }
[[ $(field Package) == varnholt-tools ]] || fail "Package is '$(field Package)', not varnholt-tools"
[[ $(field Section) == utils ]] || fail "Section is '$(field Section)', not utils"
[[ $(field Maintainer) == *@* ]] || fail "Maintainer '$(field Maintainer)' gives no address"
[[ -n $(field Description) ]] || fail "the package has no Description"
[[ -n $(field Version) ]] || fail "the package has no Version"
depends=$(field Depends)
[[ $depends == *libc6* ]] || fail "Depends '$depends' does not name libc6"

# Unpacked, the tree is the installed one; every shared library a program needs is provided by a
# package that Depends names, and the programs come stripped.
dpkg-deb -x "$package" "$work/root"
root=$work/root/usr
check_tree "$root" "${package_only[@]}"
check_programs_and_commands "$root"
check_manual_pages "$root"
check_commands_refuse_without_terminal "$root"

# The copyright file carries LICENSE: its holder, and its text as the licence paragraph (each line
# indented by a blank, an empty line as " .").
copyright=$root/$documents/copyright
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qxF "Copyright: $holder" "$copyright" || fail "$copyright does not name the holder '$holder'"
licence=$(sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//')
[[ $licence == "$(sed '1,/^Copyright (c) /d' "$source_dir/LICENSE" | sed '/./,$!d')" ]] ||
  fail "the licence paragraph of $copyright is not the text of LICENSE"
zcat "$root/$documents/README.md.gz" | cmp -s - "$source_dir/README.md" ||
  fail "$documents/README.md.gz is not the README"
if command -v readelf >/dev/null; then
  for program in configure upgrade; do
    binary=$root/lib/varnholt/$program
    for library in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      case $library in
        libc.so.* | libm.so.* | ld-linux*.so.*) provider=libc6 ;;
        libstdc++.so.*) provider=libstdc++6 ;;
        libgcc_s.so.*) provider=libgcc-s1 ;;
        *) provider=$library ;;
      esac
      [[ $depends == *"$provider"* ]] ||
        fail "$program needs $library, but Depends '$depends' does not name $provider"
    done
    readelf -S "$binary" | grep -q '\.symtab' && fail "$program in the package is not stripped"
  done
else
  echo "note: readelf is not installed; the libraries and stripping were not checked" >&2
fi

# lintian judges the package as Debian would; every tag it shows is printed, and an error or a
# warning fails the test (an override, listed as O:, says why it passes over a tag).
# (lintian's own status counts a shown override as a failure, so the tags are read instead.)
if command -v lintian >/dev/null; then
  echo "lintian --display-info --show-overrides $(basename "$package"):"
  timeout --kill-after=5 240 lintian --fail-on none --display-info --show-overrides "$package" >"$work/lintian.log" 2>&1
  status=$?
  cat "$work/lintian.log"
  echo "(end of lintian's output)"
  [[ $status -eq 0 ]] || fail "lintian could not check the package (status $status)"
  grep -qE '^[EW]: ' "$work/lintian.log" && fail "lintian finds errors or warnings in the package"
fi

[[ $failures -eq 0 ]] || { echo "$failures package checks failed" >&2; exit 1; }
if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is not installed (apt-get install lintian): the package passed every other check"
  exit 77
fi
echo "the Debian package holds the layout, its control fields and documents, and lintian passes it"
