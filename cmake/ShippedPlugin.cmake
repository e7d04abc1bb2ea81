# The plug-in file that is installed, made after every link of the target: stripped of its
# symbols and debug information (a twentieth of the size), with a debug link to
# <target file>.debug, which keeps both in the build tree. With that file beside the shipped
# one, gdb and addr2line read a crash address in the shipped file as in the built one.
function(selvara_shipped_plugin target shipped)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "objcopy (binutils) is needed to ship ${target} stripped")
  endif()
  get_filename_component(_folder ${shipped} DIRECTORY)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_folder}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
      $<TARGET_FILE:${target}> ${shipped}
    BYPRODUCTS ${shipped}
    COMMENT "Stripping ${target} into ${shipped}, its debug information kept beside the build's file"
    VERBATIM)
endfunction()
