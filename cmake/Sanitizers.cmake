# A build of everything with AddressSanitizer and UndefinedBehaviorSanitizer, for the
# sanitizer leg (cmake/SanitizerLeg.cmake). GCC's "undefined" leaves float-to-int overflow
# out, which is how a NaN or huge value becomes a wild index, so it is asked for by name.
option(SELVARA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(SELVARA_SANITIZE)
  # The sanitizers' instrumentation makes GCC 12 see uninitialised reads in the standard
  # library's own std::variant and std::regex that the plain build does not; they are false.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
    -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
