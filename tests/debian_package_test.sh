#!/usr/bin/env bash
# Builds the Debian package of a build with CPack and checks it: the layout under /usr as
# dpkg-deb lists it, the control fields, and the unpacked commands and manual pages.
# Usage: debian_package_test.sh <build dir> [cpack]; status 77 when the machine has no dpkg-deb.
set -uo pipefail
build=${1:?usage: debian_package_test.sh <build dir> [cpack]}
cpack=${2:-cpack}
source "$(dirname "$0")/install_checks.sh"

if ! command -v dpkg-deb >/dev/null; then
  echo "SKIP: dpkg-deb is not installed, so no Debian package can be built or read"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The package is made in the scratch folder, leaving the build folder as it was.
if ! timeout --kill-after=5 120 "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" \
  >"$work/cpack.log" 2>&1; then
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

# The listing: every path under ./usr/ as the layout has it, and the commands as relative links.
listing=$(dpkg-deb -c "$package")
listed=$(awk '{print $6}' <<<"$listing" | sed 's|^\./||; s|/$||' | grep -v '^usr$' | sed 's|^usr/||' | sort)
suffix=
grep -q 'varnholt-configure\.1\.gz$' <<<"$listing" && suffix=.gz
if [[ $listed != "$(expected_tree "$suffix")" ]]; then
  fail "dpkg-deb -c does not list the layout under /usr:"
  diff <(expected_tree "$suffix") <(echo "$listed") >&2
fi
for program in configure upgrade; do
  grep -qF "./usr/bin/varnholt-$program -> ../lib/varnholt/$program" <<<"$listing" ||
    fail "dpkg-deb -c does not show usr/bin/varnholt-$program as a link to ../lib/varnholt/$program"
done

# The control fields a package manager and a sysop see.
field() { dpkg-deb -f "$package" "$1"; }
[[ $(field Package) == varnholt-tools ]] || fail "Package is '$(field Package)', not varnholt-tools"
[[ $(field Maintainer) == *@* ]] || fail "Maintainer '$(field Maintainer)' gives no address"
[[ -n $(field Description) ]] || fail "the package has no Description"
[[ -n $(field Version) ]] || fail "the package has no Version"
depends=$(field Depends)
[[ $depends == *libc6* ]] || fail "Depends '$depends' does not name libc6"

# Unpacked, the tree is the installed one; every shared library a program needs is provided by a
# package that Depends names, and the programs come stripped.
dpkg-deb -x "$package" "$work/root"
root=$work/root/usr
check_tree "$root"
check_programs_and_commands "$root"
check_manual_pages "$root"
check_commands_refuse_without_terminal "$root"
if command -v readelf >/dev/null; then
  for program in configure upgrade; do
    binary=$root/lib/varnholt/$program
    for library in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      case $library in
        libc.so.* | libm.so.*) provider=libc6 ;;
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

[[ $failures -eq 0 ]] || { echo "$failures package checks failed" >&2; exit 1; }
echo "the Debian package holds the layout, with its control fields"
