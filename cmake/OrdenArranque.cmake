# tandelo_orden_arranque(<target> <list>): the functions named in <list> (mangled names, one a
# line, '#' for comments; scripts/orden-arranque writes it from a cold start run under callgrind)
# are linked together at the start of `.text`, beside the static initialisers. A cold start then
# maps some 800 KB of the program's code instead of a 64 KB window around each of the functions it
# runs, spread over 18 MB (docs/rendimiento.md, "The cold start's memory": the kernel maps the
# cached pages around every page that faults). Needs -ffunction-sections (src/CMakeLists.txt).
# The script is the linker's own default one, as it prints it for this compiler, with the list's
# sections added inside `.text` (a section of their own would hide their names from valgrind).
# A name no longer in the program matches nothing and a function missing from the list stays
# where it was: a stale list costs memory, never correctness. A linker that prints no default
# script (not GNU ld) links as it would without the list.
function(tandelo_orden_arranque objetivo lista)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -Wl,--verbose -Wl,-z,pack-relative-relocs -x c++ /dev/null -o /dev/null
                  OUTPUT_VARIABLE _verboso ERROR_QUIET RESULT_VARIABLE _r)
  string(FIND "${_verboso}" "==================================================" _inicio)
  string(FIND "${_verboso}" "==================================================" _fin REVERSE)
  set(_ancla "    *(.text.startup .text.startup.*)\n")
  if(_inicio LESS 0 OR _fin LESS_EQUAL _inicio)
    message(STATUS "${objetivo}: the linker printed no default script; linked without cmake/orden-arranque.txt")
    return()
  endif()
  math(EXPR _inicio "${_inicio} + 51")
  math(EXPR _largo "${_fin} - ${_inicio}")
  string(SUBSTRING "${_verboso}" ${_inicio} ${_largo} _guion)
  string(FIND "${_guion}" "${_ancla}" _donde)
  if(_donde LESS 0)
    message(STATUS "${objetivo}: no .text.startup in the linker's script; linked without cmake/orden-arranque.txt")
    return()
  endif()
  file(STRINGS ${lista} _nombres REGEX "^[^#]")
  set(_lineas "${_ancla}    /* The functions a cold start runs (${lista}). */\n")
  foreach(_n IN LISTS _nombres)
    string(STRIP "${_n}" _n)
    if(_n)
      string(APPEND _lineas "    *(.text.${_n})\n")
    endif()
  endforeach()
  string(REPLACE "${_ancla}" "${_lineas}" _guion "${_guion}")
  set(_salida ${CMAKE_CURRENT_BINARY_DIR}/${objetivo}-orden-arranque.ld)
  file(WRITE ${_salida}.nuevo "${_guion}")
  file(COPY_FILE ${_salida}.nuevo ${_salida} ONLY_IF_DIFFERENT)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lista})
  target_link_options(${objetivo} PRIVATE "LINKER:-T,${_salida}")
  set_property(TARGET ${objetivo} APPEND PROPERTY LINK_DEPENDS ${_salida})
endfunction()
