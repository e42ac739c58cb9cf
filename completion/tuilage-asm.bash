# SPDX-License-Identifier: GPL-2.0-or-later
# Bash completion for tuilage-asm: its commands, each command's options (read
# from its own --help, so that they never drift), option values and files by kind.

# The commands, from the usage lines of the program being completed.
_tuilage_asm_commands() {
    LC_ALL=C "$1" --help 2>/dev/null | sed -n 's/^\(usage:\|      \) tuilage-asm \([a-z][a-z]*\).*/\2/p'
}

_tuilage_asm() {
    local cur prev words cword
    _init_completion || return

    local program=${words[0]} command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help -h --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$(_tuilage_asm_commands "$program")" -- "$cur"))
        fi
        return
    fi

    case $command in
        help)
            ((cword == i + 1)) && COMPREPLY=($(compgen -W "$(_tuilage_asm_commands "$program" | grep -vx help)" -- "$cur"))
            return
            ;;
    esac

    case $prev in
        --syntax)
            COMPREPLY=($(compgen -W 'gas sdas pasmo z80asm c' -- "$cur"))
            return
            ;;
        -f)
            # The formats the command's usage line lists: "-f text|bin|rle".
            local formats
            formats=$(LC_ALL=C "$program" "$command" --help 2>/dev/null |
                sed -n '1s/.*-f \([a-z|-]*\).*/\1/p' | tr '|' ' ')
            COMPREPLY=($(compgen -W "$formats" -- "$cur"))
            return
            ;;
        --sheet)
            _filedir '@(bmp|ico|emf|wmf|png)'
            return
            ;;
        --sheet-out)
            _filedir png
            return
            ;;
        --tileset)
            _filedir '@(tsx|tsj|json)'
            return
            ;;
        --header)
            _filedir h
            return
            ;;
        -d)
            _filedir -d
            return
            ;;
        -o)
            case $command in
                render | untiles | sheet) _filedir png ;;
                tmx) _filedir tmx ;;
                unrender | fromtmx | unlevel) _filedir txt ;;
                *) _filedir ;;
            esac
            return
            ;;
        --check)
            _filedir
            return
            ;;
        --label | --from-label | --layer | --fields | --default | --flags | --window | --rooms)
            return
            ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_parse_help "$program" "$command --help")" -- "$cur"))
        return
    fi

    case $command in
        level | levels | render | tmx) _filedir txt ;;
        tiles) _filedir '@(bmp|ico|emf|wmf|png)' ;;
        unrender) _filedir '@(bmp|ico|png)' ;;
        fromtmx) _filedir '@(tmx|tmj|json|csv)' ;;
        objects) _filedir '@(tmx|tmj|json)' ;;
        tileflags) _filedir '@(tsx|tsj|tmx|tmj|json)' ;;
        untiles | unlevel) _filedir '@(s|asm|inc|z80)' ;;
    esac
} &&
    complete -F _tuilage_asm tuilage-asm
