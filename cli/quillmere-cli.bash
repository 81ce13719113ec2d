# bash completion for quillmere-cli: its commands, their options, the options' values and file names.
#
# The table says what each command takes; the function only reads it. A line names the command
# ("-" for the form without a command, which also takes everything extract takes), then an option
# and what follows it: nothing for a flag, else the words it takes, <file>, <folder> or a range of
# numbers such as <0-15>. The option "@" gives the command's arguments in order.
_quillmere_cli_table='
-       --version
-       --info
extract -h --help
extract --game auto jp us
extract --format bmp png both
extract --transparent <0-15>
extract --manifest
extract --copier-header auto yes no
extract --overwrite
extract @ <file> <folder>
info    -h --help
info    --copier-header auto yes no
info    @ <file>
pack    -h --help
pack    --game auto jp us
pack    --copier-header auto yes no
pack    -o <file>
pack    --patch <file>
pack    --dry-run
pack    --palettes
pack    @ <file> <folder>
'

# The table's lines for a command, one a line: OPTION [WHAT FOLLOWS...]. "-h --help" stands for
# two options that take nothing.
_quillmere_cli_lines() {
    local command option rest
    while read -r command option rest; do
        [[ -n $command ]] || continue
        if [[ $command == "$1" || ($1 == - && $command == extract) ]]; then
            if [[ $option == -h ]]; then
                printf '%s\n' -h "$rest"
            else
                printf '%s %s\n' "$option" "$rest"
            fi
        fi
    done <<<"$_quillmere_cli_table"
}

# What follows OPTION in COMMAND, or nothing when it is a flag or unknown.
_quillmere_cli_follows() {
    local option rest
    while read -r option rest; do
        [[ $option == "$2" ]] && { printf '%s\n' "$rest"; return; }
    done < <(_quillmere_cli_lines "$1")
}

# Puts the completions of CURRENT for WHAT (words, <file>, <folder> or <N-M>) in COMPREPLY.
_quillmere_cli_complete() {
    local what=$1 current=$2
    case $what in
        "<file>")
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -- "$current") ;;
        "<folder>")
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -d -- "$current") ;;
        "<"*-*">")
            local range=${what:1:-1}
            mapfile -t COMPREPLY < <(compgen -W "$(seq "${range%-*}" "${range#*-}")" -- "$current") ;;
        *)
            mapfile -t COMPREPLY < <(compgen -W "$what" -- "$current") ;;
    esac
}

_quillmere_cli() {
    local current=${COMP_WORDS[COMP_CWORD]}
    local commands command=- i word option follows
    commands=$(while read -r word _; do [[ -n $word && $word != - ]] && echo "$word"; done \
        <<<"$_quillmere_cli_table" | sort -u)

    # The words before the current one: the command, if one comes before any argument, then the
    # arguments given so far (an option's value is no argument). "=" joins an option and its value
    # as bash splits "--game=jp".
    local -a arguments=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ $word == -* ]]; then
            follows=$(_quillmere_cli_follows "$command" "$word")
            if [[ -n $follows ]]; then
                [[ ${COMP_WORDS[i + 1]} == = ]] && ((i++))
                ((i++))
            fi
        elif [[ $command == - && ${#arguments[@]} -eq 0 ]] && grep -qx -- "$word" <<<"$commands"; then
            command=$word
        else
            arguments+=("$word")
        fi
    done

    # An option's value: after "--game jp", "--game=" or "--game=j".
    option=${COMP_WORDS[COMP_CWORD - 1]}
    [[ $current == = ]] && current=""
    [[ $option == = ]] && option=${COMP_WORDS[COMP_CWORD - 2]}
    if [[ $option == -* ]]; then
        follows=$(_quillmere_cli_follows "$command" "$option")
        if [[ -n $follows ]]; then
            _quillmere_cli_complete "$follows" "$current"
            return
        fi
    fi

    if [[ $current == -* ]]; then
        _quillmere_cli_complete "$(_quillmere_cli_lines "$command" | while read -r option _; do
            [[ $option != @ ]] && echo "$option"; done)" "$current"
        return
    fi

    # The next argument; before the first, the form without a command also takes a command.
    local -a expected
    read -ra expected <<<"$(_quillmere_cli_follows "$command" @)"
    if ((${#arguments[@]} < ${#expected[@]})); then
        _quillmere_cli_complete "${expected[${#arguments[@]}]}" "$current"
    else
        COMPREPLY=()
    fi
    if [[ $command == - && ${#arguments[@]} -eq 0 ]]; then
        mapfile -t -O "${#COMPREPLY[@]}" COMPREPLY < <(compgen -W "$commands" -- "$current")
    fi
}

complete -F _quillmere_cli quillmere-cli
