# The compiler and linker flags Debian builds its packages with, asked of
# dpkg-buildflags with every hardening feature on: _FORTIFY_SOURCE, the stack
# protector, format checks, a read-only relocation table bound at start
# (relro, bindnow); gcc makes position independent executables by itself.
# CMake reads CXXFLAGS and LDFLAGS from the environment but never CPPFLAGS,
# so the preprocessor's flags (the fortify define) go with the compiler's.
# The sanitized and the cross builds keep their own flags.
option(SORTILEX_DEBIAN_BUILD_FLAGS "Build with the hardening flags of dpkg-buildflags" ON)
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(SORTILEX_DEBIAN_BUILD_FLAGS AND DPKG_BUILDFLAGS AND NOT SORTILEX_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
  # dpkg-buildflags maps the directory it runs in to "." in the debug
  # information; run from the source root, the paths stay those of the tree.
  function(sortilex_debian_flags kind result)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${result} ${flags} PARENT_SCOPE)
  endfunction()
  sortilex_debian_flags(CPPFLAGS preprocessor_flags)
  sortilex_debian_flags(CXXFLAGS compiler_flags)
  sortilex_debian_flags(LDFLAGS linker_flags)
  add_compile_options(${preprocessor_flags} ${compiler_flags})
  add_link_options(${linker_flags})
  message(STATUS "Debian build flags: ${preprocessor_flags} ${compiler_flags} ${linker_flags}")
endif()
