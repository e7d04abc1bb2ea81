# The Windows build's modules carry the C++ runtime and the thread library inside, so they
# need nothing at run time but Windows' own DLLs (and XPLM_64.dll for a plug-in).
function(selvara_windows_static_runtime target)
  if(WIN32)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()
