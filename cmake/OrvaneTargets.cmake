# Helpers every component uses to declare its targets the same way.

# Shared objects must resolve every symbol at link time, except where clang keeps its
# sanitizer and coverage runtimes in the executable that loads them.
function(orvane_no_undefined target)
  if(NOT (ORVANE_FUZZ OR (ORVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

set(ORVANE_WARNINGS -Wall -Wextra -Werror)

# Project code gets the strict warning set; third-party headers stay quiet.
function(orvane_warnings target)
  target_compile_options(${target} PRIVATE ${ORVANE_WARNINGS})
endfunction()

# Registers an already built test program with CTest. Each test program gets its own
# temporary and settings folders, so programs that run in parallel never share the raw
# library's working folder or the settings file.
function(orvane_register_test name timeout)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT timeout)
    set(timeout 300)
  endif()
  set(scratch ${CMAKE_BINARY_DIR}/test-scratch/${name})
  file(MAKE_DIRECTORY ${scratch}/tmp ${scratch}/config)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TMPDIR=${scratch}/tmp;XDG_CONFIG_HOME=${scratch}/config;ORVANE_SETTINGS=${scratch}/config/orvane.settings;ORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVANE_BIN_DIR=${ORVANE_BIN_DIR}")
endfunction()

# orvane_add_test(name SOURCES ... LIBS ...)
# A GoogleTest program run by CTest (offscreen Qt, so widget tests need no display).
function(orvane_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  orvane_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  orvane_register_test(${name} "${T_TIMEOUT}")
endfunction()

# orvane_add_qt_test(name SOURCES ... LIBS ...)
# A QtTest program (its own main) run by CTest offscreen.
function(orvane_add_qt_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  orvane_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  orvane_register_test(${name} "${T_TIMEOUT}")
endfunction()

# orvane_add_fuzzer(name SOURCES ... LIBS ... CORPUS dir)
# With ORVANE_FUZZ a libFuzzer binary; otherwise the same entry point is driven by a
# replay program over the seed corpus plus a bounded set of deterministic mutations,
# registered as a test so every build exercises it.
function(orvane_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;MUTATIONS" "SOURCES;LIBS" ${ARGN})
  if(ORVANE_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
    if(NOT F_MUTATIONS)
      set(F_MUTATIONS 200)
    endif()
    add_test(NAME ${name}_replay COMMAND ${name} --mutations ${F_MUTATIONS} ${F_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES TIMEOUT 300)
  endif()
  orvane_warnings(${name})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# orvane_add_benchmark(name SOURCES ... LIBS ...)
# Benchmarks are built only on request: cmake --build build --target benchmarks
if(NOT TARGET benchmarks)
  add_custom_target(benchmarks)
endif()
function(orvane_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  orvane_warnings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(benchmarks ${name})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt, in name order,
# so components can be added without touching their parent.
function(orvane_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# orvane_add_shared_library(name CORE core_target)
# A shared library built from a static core: tests link the core (and so reach internal
# functions), callers link the shared library, which exports only what is marked.
function(orvane_add_shared_library name core)
  add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(${name} PRIVATE -Wl,--whole-archive ${core} -Wl,--no-whole-archive)
  orvane_no_undefined(${name})
  get_target_property(inc ${core} INTERFACE_INCLUDE_DIRECTORIES)
  target_include_directories(${name} INTERFACE ${inc})
endfunction()

# orvane_add_plugin(name FOLDER Exporter FILE JPEG.GEX SOURCES ... LIBS ...)
# A run-time module with the file name and folder the host searches for.
function(orvane_add_plugin name)
  cmake_parse_arguments(P "" "FOLDER;FILE" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${P_SOURCES})
  orvane_warnings(${name})
  target_link_libraries(${name} PRIVATE orvane_plugin_contract ${P_LIBS})
  orvane_no_undefined(${name})
  string(REGEX REPLACE "\\.[^.]*$" "" base ${P_FILE})
  string(REGEX MATCH "\\.[^.]*$" ext ${P_FILE})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX ${ext}
    LIBRARY_OUTPUT_DIRECTORY ${ORVANE_BIN_DIR}/${P_FOLDER}
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

# orvane_add_component_tests(prefix LIBS ...)
# Called from a component's tests/ folder: every *_test.cpp there makes one test program
# <prefix>_tests; every fuzz_<name>.cpp a fuzz target <prefix>_fuzz_<name> whose seeds
# are the files in corpus/<name>/.
function(orvane_add_component_tests prefix)
  cmake_parse_arguments(C "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    orvane_add_test(${prefix}_tests SOURCES ${tests} LIBS ${C_LIBS})
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_*.cpp)
  foreach(source ${fuzzers})
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "^fuzz_" "" fuzz_name ${stem})
    orvane_add_fuzzer(${prefix}_fuzz_${fuzz_name} SOURCES ${source} LIBS ${C_LIBS}
      CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${fuzz_name})
  endforeach()
endfunction()
