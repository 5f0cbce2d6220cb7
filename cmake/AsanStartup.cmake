# The start and end of every AddressSanitizer process of the test tree cost
# more than many of its tests: the leak check at exit scans all writable data
# for pointers, and a position-independent program has its relocations
# applied before main. Both are cut here without narrowing any check.

# MuPDF embeds about 40 MB of font files as writable data, which the leak
# check scanned at the end of every process that links the reader. The font
# files are only ever read, so the tree links a copy of the archive in which
# they are read-only data: no pointer can live there, and the scan skips it.
# Gives the archive to link in the variable named by result.
function(folvane_readonly_font_archive archive result)
  set(copy ${CMAKE_BINARY_DIR}/mupdf-readonly-fonts/libmupdf.a)
  if(EXISTS ${copy} AND NOT ${archive} IS_NEWER_THAN ${copy})
    set(${result} ${copy} PARENT_SCOPE)
    return()
  endif()
  set(work ${CMAKE_BINARY_DIR}/mupdf-readonly-fonts/work)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  execute_process(COMMAND ${CMAKE_AR} t ${archive} OUTPUT_VARIABLE members RESULT_VARIABLE failed)
  string(REGEX MATCHALL "[^\n]+\\.(ttf|otf|cff|ttc)\\.o" fonts "${members}")
  if(failed OR NOT fonts)
    message(STATUS "MuPDF's font files stay writable data (no font members found in ${archive})")
    set(${result} ${archive} PARENT_SCOPE)
    return()
  endif()
  file(COPY_FILE ${archive} ${work}/libmupdf.a)
  # The font members go through objcopy as one archive of their own, then
  # replace their originals in the copy.
  set(failed 0)
  macro(step)
    if(NOT failed)
      execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${work} RESULT_VARIABLE failed)
    endif()
  endmacro()
  step(${CMAKE_AR} x ${archive} ${fonts})
  step(${CMAKE_AR} qc fonts.a ${fonts})
  step(${CMAKE_OBJCOPY} --rename-section .data=.rodata,alloc,load,readonly,data,contents fonts.a)
  step(${CMAKE_AR} x fonts.a)
  step(${CMAKE_AR} r libmupdf.a ${fonts})
  step(${CMAKE_RANLIB} libmupdf.a)
  if(failed)
    message(STATUS "MuPDF's font files stay writable data (the archive could not be rewritten)")
    file(REMOVE_RECURSE ${work})
    set(${result} ${archive} PARENT_SCOPE)
    return()
  endif()
  file(RENAME ${work}/libmupdf.a ${copy})
  file(REMOVE_RECURSE ${work})
  set(${result} ${copy} PARENT_SCOPE)
endfunction()

# The tree's programs are linked at a fixed address: the dynamic loader then
# has thousands instead of hundreds of thousands of relocations to apply at
# each start. Programs that link Qt keep the position-independent form Qt's
# signal connections rely on.
include(${CMAKE_CURRENT_LIST_DIR}/Targets.cmake)
function(folvane_executables_at_fixed_address)
  folvane_targets_below(${FOLVANE_ROOT} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(NOT libraries MATCHES "Qt6::|folvane_window")
      target_link_options(${target} PRIVATE -no-pie)
    endif()
  endforeach()
endfunction()
