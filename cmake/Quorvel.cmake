# Build helpers shared by every layer. Each layer is one static library made
# from the sources in its folder; tests and fuzz targets are picked up by name
# so adding a file never needs an edit here.

add_custom_target(core_tests)

# quorvel_layer(<name> [EXCLUDE <file>...] DEPS <targets>...)
function(quorvel_layer name)
  cmake_parse_arguments(L "" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h
                                   ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.qrc)
  foreach(x ${L_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${name}/${x})
  endforeach()
  add_library(quorvel_${name} STATIC ${srcs})
  target_include_directories(quorvel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(quorvel_${name} PUBLIC ${L_DEPS})
endfunction()

# quorvel_gtest_program(<name> SOURCES <files>... DEPS <targets>...): one
# GoogleTest program of a layer's tests, run by ctest with the core tests.
function(quorvel_gtest_program name)
  cmake_parse_arguments(P "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE QUORVEL_DATA_DIR="${QUORVEL_DATA_DIR}"
                             QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS core ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  add_dependencies(core_tests ${name})
endfunction()

# Every tests/<layer>/*_test.cpp goes into one GoogleTest program per layer
# (no windows, run under the sanitizers too); every *_qtest.cpp is a Qt Test
# program of its own, run on the offscreen platform with one 1600 x 1000
# screen (the plugin's own default of 800 x 600 is smaller than the program's
# document windows, which would then open shrunk to the screen). BASELINE
# names a build of the layer's library without its copies for wider vectors
# (wide_copies.h): the same GoogleTest program, <layer>_baseline_tests, runs
# on it too, so that what a processor without them runs is tested on every
# processor; it is built with QUORVEL_BASELINE_TESTS defined.
function(quorvel_tests layer)
  cmake_parse_arguments(T "" "BASELINE" "DEPS;SUPPORT" ${ARGN})
  file(GLOB gsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*_test.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*_support.cpp)
  # The layer's fixtures (<layer>/*_support.cpp) are built once, as a library
  # of objects that each of its test programs links; SUPPORT names the other
  # layers whose fixtures its programs use too.
  set(fixtures)
  if(support)
    add_library(${layer}_test_support OBJECT EXCLUDE_FROM_ALL ${support})
    target_link_libraries(${layer}_test_support PUBLIC ${T_DEPS} Qt6::Test)
    target_include_directories(${layer}_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
    target_compile_definitions(${layer}_test_support PRIVATE QUORVEL_DATA_DIR="${QUORVEL_DATA_DIR}"
                               QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    list(APPEND fixtures ${layer}_test_support)
  endif()
  foreach(s ${T_SUPPORT})
    list(APPEND fixtures ${s}_test_support)
  endforeach()
  if(gsrcs)
    quorvel_gtest_program(${layer}_tests SOURCES ${gsrcs} DEPS ${fixtures} ${T_DEPS})
    if(T_BASELINE)
      # The layer's own fixtures as objects: linked as their library, they
      # would bring the layer's library in with them.
      set(objects)
      if(support)
        set(objects $<TARGET_OBJECTS:${layer}_test_support>)
      endif()
      quorvel_gtest_program(${layer}_baseline_tests SOURCES ${gsrcs} ${objects} DEPS ${T_BASELINE})
      # For the test that the library it runs is the baseline build.
      target_compile_definitions(${layer}_baseline_tests PRIVATE QUORVEL_BASELINE_TESTS)
    endif()
  endif()
  if(QUORVEL_BUILD_GUI)
    file(GLOB qsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*_qtest.cpp)
    foreach(q ${qsrcs})
      get_filename_component(n ${q} NAME_WE)
      add_executable(${n} ${q})
      target_link_libraries(${n} PRIVATE ${fixtures} ${T_DEPS} Qt6::Test)
      target_include_directories(${n} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src)
      target_compile_definitions(${n} PRIVATE QUORVEL_DATA_DIR="${QUORVEL_DATA_DIR}"
                                 QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
      add_test(NAME ${n} COMMAND ${n})
      # The offscreen platform draws through the X server named in DISPLAY
      # when there is one (its GLX backend), which a window test must not
      # depend on: run from a desktop's terminal, it would crash there.
      set_tests_properties(${n} PROPERTIES LABELS gui ENVIRONMENT
                           "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_SOURCE_DIR}/tests/offscreen_1600x1000.json"
                           ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:")
    endforeach()
  endif()
endfunction()

# The mutated inputs each ctest of a fuzz target feeds it, whichever links it.
set(QUORVEL_FUZZ_RUNS 3000)

# quorvel_fuzz(<name> <source> DEPS ...): a fuzz target. It is linked with our
# own driver, which replays the seed corpus and then feeds a bounded number
# of mutated inputs, so the sanitizer run exercises every reader; with
# QUORVEL_LIBFUZZER (clang), with libFuzzer, whose ctest gives it as many
# runs (-runs=) from a fixed seed, as the own driver's are, and writes the
# inputs it finds into the build folder, never into the seed corpus.
function(quorvel_fuzz name src)
  cmake_parse_arguments(F "" "" "DEPS" ${ARGN})
  set(seeds ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  if(QUORVEL_LIBFUZZER)
    add_executable(fuzz_${name} ${src})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set(found ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
    file(MAKE_DIRECTORY ${found})
    add_test(NAME fuzz_${name} COMMAND fuzz_${name} -runs=${QUORVEL_FUZZ_RUNS} -seed=1
             -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/fuzz_${name}- ${found} ${seeds})
  else()
    add_executable(fuzz_${name} ${src} ${CMAKE_SOURCE_DIR}/fuzz/driver.cpp)
    target_compile_definitions(fuzz_${name} PRIVATE QUORVEL_FUZZ_RUNS=${QUORVEL_FUZZ_RUNS})
    add_test(NAME fuzz_${name} COMMAND fuzz_${name} ${seeds})
  endif()
  target_link_libraries(fuzz_${name} PRIVATE ${F_DEPS})
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  set_tests_properties(fuzz_${name} PROPERTIES LABELS "core;fuzz" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  add_dependencies(core_tests fuzz_${name})
endfunction()
