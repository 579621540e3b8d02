# Writes OUTPUT from TEMPLATE with the formats sortlx --format takes put in:
# @SORTLX_FORMAT_WORDS@ becomes the names of FORMAT_NAMES (one a line) on one
# line, @SORTLX_FORMAT_ROWS@ the roff text of FORMAT_ROWS, @PROJECT_VERSION@
# the version. Run as cmake -D...=... -P fill_formats.cmake.
file(STRINGS ${FORMAT_NAMES} names)
list(JOIN names " " SORTLX_FORMAT_WORDS)
file(READ ${FORMAT_ROWS} SORTLX_FORMAT_ROWS)
string(STRIP "${SORTLX_FORMAT_ROWS}" SORTLX_FORMAT_ROWS)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
