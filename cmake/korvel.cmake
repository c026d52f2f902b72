# korvel_library(<name> SOURCES <files...> [DEPS <targets...>])
#   One static library per package. Headers are included from the repo root:
#   #include "base/errors/errors.h".
function(korvel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# korvel_test(<name> SOURCES <files...> [DEPS <targets...>])
#   A GoogleTest binary registered with CTest under <name>.
function(korvel_test name)
  if(NOT KORVEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "KORVEL_PROVIDER_BINARY=$<TARGET_FILE_DIR:terraform-provider-korvel>/terraform-provider-korvel")
endfunction()

# korvel_benchmark(<name> SOURCES <files...> [DEPS <targets...>]); not part of the test command.
function(korvel_benchmark name)
  if(NOT KORVEL_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# korvel_fuzzer(<name> SOURCES <files...> [DEPS <targets...>])
#   A libFuzzer target, built only with -DKORVEL_FUZZERS=ON (Clang, with KORVEL_SANITIZE);
#   not part of the test command. Run it as build/<kind>/<folder>/<name> [corpus dir].
function(korvel_fuzzer name)
  if(NOT KORVEL_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()
