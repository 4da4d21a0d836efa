# Checks shared by the install test and the Debian package test: the installed tree under a
# prefix, its manual pages, and that the installed commands run. Sourced, not run.
# Every check reports what it found; `failures` counts them and the caller ends with it.

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# VARNHOLT_EMULATOR: in a cross build, the user-mode emulator that runs the build's programs.

# Runs a command with a bound on its time, so that a hang fails instead of stopping the test.
bounded() {
  timeout --kill-after=2 10 "$@"
}

# The exact tree under a prefix, one relative path a line, sorted, with any further paths given
# (what a package adds). Anything more (a library, a header, a test program) or less is a fault
# of the install rules.
expected_tree() {
  local page_suffix=$1
  shift
  printf '%s\n' bin bin/varnholt-configure bin/varnholt-upgrade \
    lib lib/varnholt lib/varnholt/configure lib/varnholt/upgrade \
    share share/man share/man/man1 \
    "share/man/man1/varnholt-configure.1$page_suffix" "share/man/man1/varnholt-upgrade.1$page_suffix" \
    share/bash-completion share/bash-completion/completions \
    share/bash-completion/completions/varnholt-configure share/bash-completion/completions/varnholt-upgrade \
    "$@" | sort
}

# The manual pages are gzipped when gzip was there at build time, else plain.
manual_suffix() {
  local prefix=$1
  if [[ -e $prefix/share/man/man1/varnholt-configure.1.gz ]]; then echo .gz; fi
}

# check_tree PREFIX [FURTHER-PATH...]
check_tree() {
  local prefix=$1 suffix
  shift
  suffix=$(manual_suffix "$prefix")
  local found
  found=$(cd "$prefix" && find . -mindepth 1 | sed 's|^\./||' | sort)
  if [[ $found != "$(expected_tree "$suffix" "$@")" ]]; then
    fail "installed tree under $prefix differs from the layout:"
    diff <(expected_tree "$suffix" "$@") <(echo "$found") >&2
  fi
}

check_programs_and_commands() {
  local prefix=$1 program
  for program in configure upgrade; do
    local binary=$prefix/lib/varnholt/$program command=$prefix/bin/varnholt-$program
    if [[ ! -f $binary || -L $binary || ! -x $binary ]]; then
      fail "$binary is not an executable regular file"
    elif [[ $(head -c 4 "$binary" | od -An -c | tr -d ' ') != '177ELF' ]]; then
      fail "$binary is not an ELF program"
    fi
    if [[ ! -L $command ]]; then
      fail "$command is not a symbolic link"
    elif [[ $(readlink "$command") != "../lib/varnholt/$program" ]]; then
      fail "$command points to '$(readlink "$command")', not the relative ../lib/varnholt/$program"
    elif [[ $(readlink -f "$command") != $(readlink -f "$binary") ]]; then
      fail "$command does not lead to $binary"
    fi
  done
}

# The page's text as a reader sees it: plain characters, one paragraph a line (a wide line and no
# hyphenation keep phrases whole), blanks squeezed, and the typesetter's hyphens and minus signs
# taken back to ASCII.
rendered_page() {
  local page=$1
  zcat -f "$page" | groff -man -Tutf8 -P-cbou -rLL=2000n -rHY=0 2>/dev/null |
    sed 's/\xe2\x80\x90/-/g; s/\xe2\x88\x92/-/g; s/  */ /g'
}

check_manual_page() {
  local page=$1 command=$2
  shift 2
  if [[ $page == *.gz ]] && ! gzip -t "$page" 2>/dev/null; then
    fail "$page is not a whole gzip file"
    return
  fi
  local source
  source=$(zcat -f "$page")
  local title=${command^^}
  if [[ $(head -n 1 <<<"$source") != ".TH ${title//-/\\-} 1 "* ]]; then
    fail "$page does not begin with the title line of $command(1)"
  fi
  local section
  for section in NAME SYNOPSIS DESCRIPTION KEYS FILES 'EXIT STATUS' ENVIRONMENT 'SEE ALSO'; do
    grep -qxE "\.SH \"?$section\"?" <<<"$source" || fail "$page has no section $section"
  done
  if ! command -v groff >/dev/null; then
    echo "note: groff is not installed; $page had the structural check only" >&2
    return
  fi
  # Any warning of the formatter is a fault of the page.
  local warnings
  warnings=$(zcat -f "$page" | groff -man -Tutf8 -ww -z 2>&1)
  [[ -z $warnings ]] || fail "groff warns about $page: $warnings"
  local text phrase
  text=$(rendered_page "$page")
  grep -qx "$command - .*" < <(sed -n '/^NAME$/,/^SYNOPSIS$/p' <<<"$text" | sed 's/^ *//') ||
    fail "$page: the NAME section does not read '$command - ...'"
  for phrase in "$@"; do
    grep -qF -- "$phrase" <<<"$text" || fail "$page does not show the text: $phrase"
  done
  if command -v lexgrog >/dev/null && ! lexgrog "$page" >/dev/null 2>&1; then
    fail "$page: its NAME line cannot be read for whatis and apropos"
  fi
}

check_manual_pages() {
  local prefix=$1 suffix
  suffix=$(manual_suffix "$prefix")
  local pages=$prefix/share/man/man1
  check_manual_page "$pages/varnholt-configure.1$suffix" varnholt-configure \
    'Do you wish to Save & Exit? (Y/N) ->' 'Runtime error NNN at XXXX:YYYY.' '.tarnwick.cfg.XXXXXX' \
    'Ctrl+L' 'Ctrl+\' '39 characters' 'CR LF' 'upper case' 'varnholt-upgrade(1)' \
    '-C dir, --directory=dir' '--get field' '--set field=value' 'status 64'
  check_manual_page "$pages/varnholt-upgrade.1$suffix" varnholt-upgrade \
    'Continue? (Y/N)' 'Done ...' 'Aborted ...' 'Runtime error NNN at XXXX:YYYY.' 'status 255' \
    'varnholt-configure(1)' '-C dir, --directory=dir' '-y, --yes' 'status 64'
}

# What bash offers for a command line typed up to its end (a trailing blank: a new word), through
# the installed completion file as bash-completion loads it, in the directory given.
completions_for() {
  local file=$1 directory=$2 line=$3
  (cd "$directory" && bounded bash --norc -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    compopt() { :; }  # only a completion bash itself runs may set its options
    COMP_LINE=$2 COMP_POINT=${#2}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    function=$(complete -p "${COMP_WORDS[0]}") function=${function#*-F } function=${function%% *}
    "$function"
    echo "${COMPREPLY[*]}"' _ "$file" "$line")
}

check_completions() {
  local prefix=$1
  local completions=$prefix/share/bash-completion/completions
  if [[ ! -r /usr/share/bash-completion/bash_completion ]]; then
    echo "note: bash-completion is not installed; the completion files had the layout check only" >&2
    return
  fi
  local scratch
  scratch=$(mktemp -d)
  mkdir "$scratch/game"
  local command line expected got
  while IFS='|' read -r command line expected; do
    got=$(completions_for "$completions/$command" "$scratch" "$line" 2>&1)
    [[ $got == "$expected" ]] || fail "completing '$line' offers '$got', not '$expected'"
  done <<'LINES'
varnholt-configure|varnholt-configure --|--directory= --get= --set= --check --help --version
varnholt-configure|varnholt-configure --get |sysop bbs dorinfo
varnholt-configure|varnholt-configure --set b|bbs=
varnholt-configure|varnholt-configure -C |game
varnholt-configure|varnholt-configure --directory g|game
varnholt-upgrade|varnholt-upgrade -|-C --directory= -y --yes --help --version
varnholt-upgrade|varnholt-upgrade --y|--yes
varnholt-upgrade|varnholt-upgrade -C |game
LINES
  rm -rf "$scratch"
}

# What a run could change in a directory: its entries with their sizes and times, and its own time.
directory_state() {
  ls -lA --time-style=full-iso "$1"
  stat -c '%y' "$1"
}

# With no controlling terminal (a new session) and nothing on standard input, each command
# refuses at once: status 1, one line on standard error, nothing on standard output, and no file
# of the current directory touched (no tarnwick.cfg created, baseball.dat left in place).
check_commands_refuse_without_terminal() {
  local prefix=$1 scratch program
  scratch=$(mktemp -d)
  for program in configure upgrade; do
    local dir=$scratch/$program
    mkdir -p "$dir"
    [[ $program == upgrade ]] && echo "old game data" >"$dir/baseball.dat"
    local before status=0
    before=$(directory_state "$dir")
    (cd "$dir" && bounded setsid --wait env TERM=xterm ${VARNHOLT_EMULATOR:+"$VARNHOLT_EMULATOR"} "$prefix/bin/varnholt-$program" \
      </dev/null >"$scratch/$program.out" 2>"$scratch/$program.err") || status=$?
    [[ $status -eq 1 ]] || fail "varnholt-$program without a terminal ended with status $status, not 1"
    grep -q "no terminal" "$scratch/$program.err" ||
      fail "varnholt-$program without a terminal wrote '$(cat "$scratch/$program.err")' on standard error"
    [[ $(wc -l <"$scratch/$program.err") -eq 1 ]] ||
      fail "varnholt-$program without a terminal did not write exactly one line on standard error"
    [[ ! -s $scratch/$program.out ]] ||
      fail "varnholt-$program without a terminal wrote on standard output: $(cat "$scratch/$program.out")"
    [[ $(directory_state "$dir") == "$before" ]] ||
      fail "varnholt-$program without a terminal changed its directory"
  done
  rm -rf "$scratch"
}
