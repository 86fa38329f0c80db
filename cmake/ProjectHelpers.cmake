# Shared CMake helpers of the project.

# Components arrive one by one; a folder without its CMakeLists.txt is simply not built yet.
function(add_subdirectory_if_present dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()

# add_gtest(NAME SOURCES... LIBS... [LABELS...] [TIMEOUT seconds])
# One GoogleTest executable registered as one ctest test (one process: tests that share
# an embedded database or a window stay in order and do not fight over files).
function(add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "PROJECT_SOURCE_DIR=${CMAKE_SOURCE_DIR};PROJECT_BINARY_DIR=${CMAKE_BINARY_DIR};SHARED_TESTDATA=${SHARED_TESTDATA_DIR}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# add_fuzz_test(NAME SOURCES... [INCLUDES...] [LINK...] [SECONDS n] [CORPUS dir])
# A libFuzzer target built with clang (the main build uses g++), run briefly by ctest.
# Run longer by hand: build/fuzz/NAME -max_total_time=600 CORPUS_DIR
function(add_fuzz_test name)
  cmake_parse_arguments(F "" "SECONDS;CORPUS" "SOURCES;INCLUDES;LINK" ${ARGN})
  find_program(FUZZ_CLANGXX NAMES clang++ clang++-14)
  if(NOT FUZZ_CLANGXX)
    message(WARNING "clang++ not found: fuzz target ${name} not built")
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  set(out ${CMAKE_BINARY_DIR}/fuzz/${name})
  set(incs)
  foreach(i ${F_INCLUDES})
    list(APPEND incs -I${i})
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fuzz
    COMMAND ${FUZZ_CLANGXX} -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined
            ${incs} ${F_SOURCES} ${F_LINK} -o ${out}
    DEPENDS ${F_SOURCES}
    COMMENT "Building fuzz target ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${out})
  set(corpus_dir ${CMAKE_BINARY_DIR}/fuzz/${name}_corpus)
  set(seed_args)
  if(F_CORPUS)
    set(seed_args ${F_CORPUS})
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            sh -c "mkdir -p '${corpus_dir}' && exec '${out}' -max_total_time=${F_SECONDS} -rss_limit_mb=2048 '${corpus_dir}' ${seed_args}")
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()
