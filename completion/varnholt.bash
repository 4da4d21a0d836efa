# bash completion for varnholt-configure and varnholt-upgrade                -*- shell-script -*-
# Installed under each command's name, where bash-completion looks for it on first use.

# What both commands complete alike: a directory after -C, and their options; cur, prev and
# split are the caller's, from _init_completion.
_comp_varnholt_options()
{
    case $prev in
        -C | --directory)
            _filedir -d
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$1" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
}

_comp_varnholt_configure()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --get)
            COMPREPLY=($(compgen -W 'sysop bbs dorinfo' -- "$cur"))
            return
            ;;
        --set)
            # After FIELD= comes the value, free text: nothing to offer. (bash's own word
            # ends at the =, so a field offered there would be written twice.)
            [[ $cur == *=* ]] && return
            COMPREPLY=($(compgen -W 'sysop= bbs= dorinfo=' -- "$cur"))
            compopt -o nospace
            return
            ;;
    esac
    _comp_varnholt_options '-C --directory= --get= --set= --check --help --version'
} &&
    complete -F _comp_varnholt_configure varnholt-configure

_comp_varnholt_upgrade()
{
    local cur prev words cword split
    _init_completion -s || return
    _comp_varnholt_options '-C --directory= -y --yes --help --version'
} &&
    complete -F _comp_varnholt_upgrade varnholt-upgrade

# ex: filetype=sh
