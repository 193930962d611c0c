# The areas, in dependency order (platform/db core and platform/av encoding <- service and platform
# clients <- model <- theme
# <- ... <- app). src/, tests/ and bench/ each take the ones whose folder has a CMakeLists.txt; tests
# and benchmarks use the last path component (platform/db -> tests/db).
set(TANDELO_AREAS
  platform/base platform/db platform/av service platform
  model theme gate permissions kit chat media voice work feed company settings
  app)

# tandelo_areas_presentes(<var>): the area folders under the calling folder that have a CMakeLists.txt,
# by their last path component when `CORTO` is given.
function(tandelo_areas_presentes var)
  cmake_parse_arguments(A "CORTO" "" "" ${ARGN})
  set(_r)
  foreach(area IN LISTS TANDELO_AREAS)
    if(A_CORTO)
      get_filename_component(area ${area} NAME)
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      list(APPEND _r ${area})
    endif()
  endforeach()
  set(${var} ${_r} PARENT_SCOPE)
endfunction()

# Helpers shared by every area. One static library per area folder under src/,
# one GoogleTest executable per area under tests/, one benchmark per file in bench/.

# tandelo_area(<area> SOURCES ... [DEPS ...])
#   Declares the static library tandelo_<area>. Sources are relative to the caller.
function(tandelo_area area)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(tandelo_${area} STATIC ${A_SOURCES})
  target_include_directories(tandelo_${area} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tandelo_${area} PUBLIC ${A_DEPS})
endfunction()

# tandelo_codigo_de_prueba(<target>): the tests' own code is built lightly optimized (-O1) in the
# optimized builds. The code under test keeps the libraries' -O2; what a test file adds is driving
# and checking, which -O2 made the slowest part of a clean build (half of its compile time).
function(tandelo_codigo_de_prueba target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
endfunction()

# tandelo_tests(<area> SOURCES ... [DEPS ...])
#   Declares tests_<area>; every test is registered as "<area>.<Suite>.<Name>"
#   and labelled <area>, so `ctest -L <area>` runs one area.
function(tandelo_tests area)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(tests_${area} ${A_SOURCES})
  target_link_libraries(tests_${area} PRIVATE tandelo_testsupport ${A_DEPS})
  tandelo_codigo_de_prueba(tests_${area})
  gtest_discover_tests(tests_${area}
    TEST_PREFIX "${area}."
    PROPERTIES LABELS ${area} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST)
endfunction()

# tandelo_bench(<name> SOURCES ... [DEPS ...])
function(tandelo_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${A_SOURCES})
  target_link_libraries(bench_${name} PRIVATE benchmark::benchmark ${A_DEPS})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  set_property(GLOBAL APPEND PROPERTY TANDELO_BENCHES bench_${name})
endfunction()

# tandelo_benches_carpeta(<area>): one benchmark executable per .cpp of the calling folder,
# linked with tandelo_<area>.
function(tandelo_benches_carpeta area)
  file(GLOB _fuentes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(f IN LISTS _fuentes)
    get_filename_component(n ${f} NAME_WE)
    tandelo_bench(${n} SOURCES ${f} DEPS tandelo_${area})
  endforeach()
endfunction()

# tandelo_fuentes_carpeta(<var> [subfolder ...]): every .cpp of the calling folder and of each
#   subfolder named (its own files, not deeper).
function(tandelo_fuentes_carpeta var)
  set(_patrones ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(s IN LISTS ARGN)
    list(APPEND _patrones ${CMAKE_CURRENT_SOURCE_DIR}/${s}/*.cpp)
  endforeach()
  file(GLOB _f CONFIGURE_DEPENDS ${_patrones})
  set(${var} ${_f} PARENT_SCOPE)
endfunction()

# tandelo_area_carpeta(<area> [SUBCARPETAS sub ...] [EXCLUDE file.cpp ...] [DEPS ...])
#   The library tandelo_<area> from every .cpp of the calling folder and of the subfolders named
#   (an area laid out by its parts: src/service/red/, src/theme/texto/…; none yet: no target).
function(tandelo_area_carpeta area)
  cmake_parse_arguments(A "" "" "SUBCARPETAS;EXCLUDE;DEPS" ${ARGN})
  tandelo_fuentes_carpeta(_fuentes ${A_SUBCARPETAS})
  foreach(x IN LISTS A_EXCLUDE)
    list(REMOVE_ITEM _fuentes ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  if(_fuentes)
    tandelo_area(${area} SOURCES ${_fuentes} DEPS ${A_DEPS})
  endif()
endfunction()

# tandelo_tests_carpeta(<area> [SUBCARPETAS sub ...] [DEPS ...])
#   tests_<area> from every .cpp of the calling folder and of the subfolders named (none yet: no
#   target). The folder's own helpers (EntornoEmpresa.h…) are found by their bare name from its
#   subfolders too.
function(tandelo_tests_carpeta area)
  cmake_parse_arguments(A "" "" "SUBCARPETAS;DEPS" ${ARGN})
  tandelo_fuentes_carpeta(_fuentes ${A_SUBCARPETAS})
  if(_fuentes)
    tandelo_tests(${area} SOURCES ${_fuentes} DEPS ${A_DEPS})
    target_include_directories(tests_${area} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
endfunction()
