#!/usr/bin/env bash
# Fails when sortlx's manual page, as man shows it, or one of its completions
# (bash through compgen, zsh and fish as they complete or as text) offers
# other long options than `sortlx --help` lists, when the manual page's
# option groups are not those of the help, or when a completion of --format
# offers other names than the help lists. All of them are made from one
# table; this reads what was built, as a user meets it.
# Usage: option_lists_test.sh SORTLX FOLDER_OF_BUILT_PAGE_AND_COMPLETIONS
set -euo pipefail
sortlx=$1 built=$2
manual_page=$built/sortlx.1 bash_completion=$built/sortlx.bash-completion
zsh_completion=$built/_sortlx fish_completion=$built/sortlx.fish

long_options() { grep -o -E -- '--[[:alnum:]][[:alnum:]-]*' | sort -u; }

# What bash offers for the words given, the last one being completed.
bash_completes() {
  # shellcheck source=/dev/null
  source "$bash_completion"
  COMP_WORDS=(sortlx "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _sortlx
  printf '%s\n' "${COMPREPLY[@]}"
}

# What fish offers for the command line given.
fish_completes() {
  fish --no-config -c "source $(printf %q "$fish_completion"); complete -C'$1'" | cut -f1
}

# The options zsh's _arguments lines name: each line's text before
# its description in brackets.
zsh_options() { grep -v '^#' "$zsh_completion" | sed 's/\[.*//' | long_options; }

# The words zsh offers after --format.
zsh_formats() { sed -n 's/^ *.--format=.*:format:(\(.*\)).*/\1/p' "$zsh_completion" | tr ' ' '\n'; }

help_text=$("$sortlx" --help)
help=$(echo "$help_text" | long_options)
# The groups are the lines that end in a colon and begin with a capital.
help_groups=$(echo "$help_text" | sed -n 's/^\([A-Z][^:]*\):$/\1/p')
# The formats are the names in the rows below --format.
help_formats=$(echo "$help_text" | sed -n '/^  --format /,/^  --[a-z]/s/^ \{25\}\([a-z][a-z0-9-]*\)  .*/\1/p')
[ -n "$help" ] || { echo "sortlx --help lists no options" >&2; exit 1; }
[ -n "$help_groups" ] || { echo "sortlx --help has no option groups" >&2; exit 1; }
[ -n "$help_formats" ] || { echo "sortlx --help lists no --format names" >&2; exit 1; }

failed=0
# Fails unless the list $3 equals $2 (a list of --help's) line for line.
compare() {
  if [ "$2" != "$3" ]; then
    echo "$1 differs from sortlx --help (< --help, > $1):" >&2
    diff <(echo "$2") <(echo "$3") >&2 || true
    failed=1
  fi
}

# The manual page as man shows it: the OPTIONS section, its groups (the
# lines three columns in), each option's heading (seven columns in, its first
# long option) and the formats listed below --format after its paragraph.
options_section=$(MANWIDTH=200 man -l "$manual_page" 2>/dev/null | col -bx |
  sed -n '/^OPTIONS$/,/^EXIT STATUS$/p')
compare "the manual page's options" "$help" \
  "$(echo "$options_section" | sed -n 's/^       \(-., \)\{0,1\}\(--[a-z-]*\).*/\2/p' | sort -u)"
compare "the manual page's option groups" "$help_groups" \
  "$(echo "$options_section" | sed -n 's/^   \([A-Z].*\)$/\1/p')"
compare "the manual page's formats" "$help_formats" \
  "$(echo "$options_section" | sed -n '/nothing to do:$/,/^       --/p' | tail -n +2 |
    sed -n 's/^ \{14\}\([a-z][a-z0-9-]*\)\( .*\)\{0,1\}$/\1/p')"

compare "the bash completion's options" "$help" "$(bash_completes -- | long_options)"
compare "the bash completion of --format" "$help_formats" "$(bash_completes --format '')"
# bash splits --format=x into three words unless COMP_WORDBREAKS lacks "=".
compare "the bash completion of --format=" "$help_formats" "$(bash_completes --format =)"
compare "the bash completion of --format=t" "$(grep '^t' <<<"$help_formats")" \
  "$(bash_completes --format = t)"
compare "the bash completion of the word --format=" "$(sed 's/^/--format=/' <<<"$help_formats")" \
  "$(bash_completes --format=)"

compare "the zsh completion's options" "$help" "$(zsh_options)"
compare "the zsh completion of --format" "$help_formats" "$(zsh_formats)"
zsh -n "$zsh_completion" || { echo "the zsh completion does not parse" >&2; failed=1; }

compare "the fish completion's options" "$help" "$(fish_completes 'sortlx --' | long_options)"
compare "the fish completion of --format" "$(sort <<<"$help_formats")" \
  "$(fish_completes 'sortlx --format ' | sort)"
compare "the fish completion of --format=" "$(sed 's/^/--format=/' <<<"$help_formats" | sort)" \
  "$(fish_completes 'sortlx --format=' | sort)"
exit "$failed"
