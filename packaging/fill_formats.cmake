# cmake -DFORMATS=sortlx-formats.txt -DINPUT=file.in -DOUTPUT=file -P fill_formats.cmake
# Puts the --format names, blank-separated, where INPUT says @FORMATS@.
file(STRINGS ${FORMATS} names)
list(JOIN names " " FORMATS)
configure_file(${INPUT} ${OUTPUT} @ONLY)
