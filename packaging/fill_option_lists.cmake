# Writes OUTPUT from TEMPLATE with sortlx's options put in from the fragments
# in LISTS (written by sortlx_option_lists): @SORTLX_OPTIONS_ROFF@,
# @SORTLX_BASH_VALUES@, @SORTLX_BASH_NAMES@, @SORTLX_ZSH_OPTIONS@ and
# @SORTLX_FISH_OPTIONS@, each a fragment's text without its last newline, and
# @PROJECT_VERSION@ the version. Run as cmake -D...=... -P fill_option_lists.cmake.
foreach(fragment
    "SORTLX_OPTIONS_ROFF;sortlx-options.roff"
    "SORTLX_BASH_VALUES;sortlx-bash-values.sh"
    "SORTLX_BASH_NAMES;sortlx-bash-names.txt"
    "SORTLX_ZSH_OPTIONS;sortlx-zsh-options.zsh"
    "SORTLX_FISH_OPTIONS;sortlx-fish-options.fish")
  list(GET fragment 0 variable)
  list(GET fragment 1 file)
  file(READ ${LISTS}/${file} text)
  string(REGEX REPLACE "\n$" "" ${variable} "${text}")
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
