include(GoogleTest)

# Unity (jumbo) builds: each target's sources compiled in batches, so that a batch parses its
# headers and emits their inline code once instead of once per file. A name at file scope (an
# anonymous namespace's, a `static` one's) must therefore be unique within its target; a build
# with -DKORVEL_UNITY=OFF keeps each file compiling on its own. KORVEL_UNITY_TESTS keeps test
# code (test binaries and the test-only libraries) in batches when KORVEL_UNITY is off, so that
# such a build checks the product code file by file without compiling every test file alone.
option(KORVEL_UNITY "Compile each target's sources in unity batches" ON)
option(KORVEL_UNITY_TESTS "Compile test code in unity batches with KORVEL_UNITY off too" OFF)
set(KORVEL_UNITY_BATCH 8 CACHE STRING "Sources per unity batch of a library")
set(KORVEL_UNITY_TEST_BATCH 4 CACHE STRING "Sources per unity batch of a test binary")
# korvel_unity(<target> <batch> [TEST]): TEST marks test code.
function(korvel_unity target batch)
  if(KORVEL_UNITY OR (KORVEL_UNITY_TESTS AND "TEST" IN_LIST ARGN))
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    # GCC takes a source included into a batch for a header and reports its classes that hold
    # a type of the anonymous namespace; that is only a fault in a real header, which the build
    # without unity still checks.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# Test code (test sources and the test-only libraries: fakes, harnesses, the test host) is
# compiled for the compiler's time, not the code's: at -Og in the sanitizer and the Release
# configuration (the sanitizers find the same faults; -O2 cost twice the time, and -O1 in
# Release half as much again), while the product code the tests drive keeps its own flags.
# The benchmark configuration keeps full optimisation, since its harness is measured.
set(korvel_fast_test_default ON)
if(KORVEL_BENCHMARKS)
  set(korvel_fast_test_default OFF)
endif()
option(KORVEL_FAST_TEST_BUILD "Compile test code at -Og" ${korvel_fast_test_default})
function(korvel_test_code target)
  if(KORVEL_FAST_TEST_BUILD)
    target_compile_options(${target} PRIVATE
      $<$<CONFIG:RelWithDebInfo>:-Og> $<$<CONFIG:Release>:-Og>)
  endif()
endfunction()

# korvel_library(<name> SOURCES <files...> [PUBLIC_DEPS <targets...>] [DEPS <targets...>])
#   One static library per package. Headers are included from the repo root:
#   #include "base/errors/errors.h".
#   PUBLIC_DEPS are the packages the library's own headers include; everything else the sources
#   use goes in DEPS and stays private (static libraries still pass it on to the link).
function(korvel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_DEPS;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  # The test-only libraries (`<package>_testing`, the framework's tests) are test code.
  if(name MATCHES "_testing$|_tests$")
    korvel_unity(${name} ${KORVEL_UNITY_BATCH} TEST)
    korvel_test_code(${name})
  else()
    korvel_unity(${name} ${KORVEL_UNITY_BATCH})
  endif()
endfunction()

# korvel_test(<name> SOURCES <files...> [DEPS <targets...>] [SHARDS <n>] [COST <n>]
#             [TIMEOUT <seconds>])
#   A GoogleTest binary registered with CTest under <name>. With SHARDS n > 1 it is n CTest
#   tests, <name>.1 to <name>.n, each running whole test suites, one n-th of the cases
#   (base/testing/shard_main.cpp), so a large binary spreads over `ctest -j` while each suite
#   pays its set-up (a plugin started, a fake API listening) once rather than once per case
#   or once per shard. COST orders the tests when CTest has no times
#   of its own yet (a clean build): the longest first, so that none is left to run alone at
#   the end.
function(korvel_test name)
  if(NOT KORVEL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS;COST" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock base_testing_main)
  korvel_unity(${name} ${KORVEL_UNITY_TEST_BATCH} TEST)
  korvel_test_code(${name})
  set(environment
    "KORVEL_PROVIDER_BINARY=$<TARGET_FILE_DIR:terraform-provider-korvel>/terraform-provider-korvel")
  if(ARG_SHARDS GREATER 1)
    foreach(shard RANGE 1 ${ARG_SHARDS})
      add_test(NAME ${name}.${shard} COMMAND ${name})
      set_tests_properties(${name}.${shard} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_COST}
        ENVIRONMENT "${environment};KORVEL_TEST_SHARDS=${ARG_SHARDS};KORVEL_TEST_SHARD=${shard}")
    endforeach()
    add_test(NAME ${name}.shards COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:${name}>
      -DSHARDS=${ARG_SHARDS} -P "${PROJECT_SOURCE_DIR}/cmake/check_shards.cmake")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST ${ARG_COST}
      ENVIRONMENT "${environment}")
  endif()
endfunction()

# korvel_test_runs(<target> <executable target>...): <target> (a test binary, or a test library
#   whose users are) starts these programs when its tests run. Ninja builds them before it links
#   <target>, and only then: add_dependencies would hold every compilation of <target> (and of
#   a library's users) until they are linked, and a product's test provider links every product.
function(korvel_test_runs target)
  get_target_property(type ${target} TYPE)
  set(property LINK_DEPENDS)
  if(type STREQUAL "STATIC_LIBRARY")
    set(property INTERFACE_LINK_DEPENDS)
  endif()
  foreach(program IN LISTS ARGN)
    set_property(TARGET ${target} APPEND PROPERTY ${property} "$<TARGET_FILE:${program}>")
  endforeach()
endfunction()

# korvel_client(<name> [PUBLIC_DEPS <targets...>] [DEPS <targets...>] [TEST_DEPS <targets...>]
#               [PRECOMPILE <header>...])
#   An API client package in apiclient/pkg/<name>: apiclient_<name> from every *.cpp of the
#   folder, and its tests, every *_test.cpp, in apiclient_<name>_test run as one process
#   (with apiclient_session_testing), KORVEL_<NAME>_TESTDATA naming its testdata folder. A new
#   source file of the client is picked up without touching its CMakeLists.txt. PRECOMPILE
#   names headers (from the repo root) that nearly every source parses and that take seconds to:
#   the library gets them as its precompiled header, its tests with GoogleTest and the fake API.
function(korvel_client name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;DEPS;TEST_DEPS;PRECOMPILE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "korvel_client(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(dir "${PROJECT_SOURCE_DIR}/apiclient/pkg/${name}")
  if(NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL dir)
    message(FATAL_ERROR "korvel_client(${name}) belongs in ${dir}/CMakeLists.txt")
  endif()
  string(TOUPPER "${name}" upper)
  string(MAKE_C_IDENTIFIER "${upper}" upper)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "_(test|fuzz|bench)\\.cpp$")
  file(GLOB tests CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  set(pch)
  foreach(header IN LISTS ARG_PRECOMPILE)
    if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${header}")
      message(FATAL_ERROR "korvel_client(${name}): no header ${header} to precompile")
    endif()
    list(APPEND pch "${PROJECT_SOURCE_DIR}/${header}")
  endforeach()
  korvel_library(apiclient_${name} SOURCES ${sources}
    PUBLIC_DEPS ${ARG_PUBLIC_DEPS} DEPS ${ARG_DEPS})
  if(pch)
    target_precompile_headers(apiclient_${name} PRIVATE ${pch})
  endif()
  if(tests)
    korvel_test(apiclient_${name}_test SOURCES ${tests} COST 5
      DEPS apiclient_${name} apiclient_session_testing ${ARG_TEST_DEPS})
    if(TARGET apiclient_${name}_test)
      target_compile_definitions(apiclient_${name}_test PRIVATE
        KORVEL_${upper}_TESTDATA="${dir}/testdata")
      if(pch)
        target_precompile_headers(apiclient_${name}_test PRIVATE <gtest/gtest.h> ${pch}
          "${PROJECT_SOURCE_DIR}/apiclient/pkg/session/testing/fake_api.h")
      endif()
    endif()
  endif()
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

# The frame every product builds on: its headers are what a resource file includes, and they
# make up the products' precompiled header.
set(KORVEL_FRAME_LIBRARIES
  pkg_korvel pkg_common_tf pkg_config pkg_tools pkg_providers_registry
  sdk_schema sdk_diag sdk_values
  base_context base_errors base_fmt base_json base_log base_time)
set(KORVEL_FRAME_HEADERS
  <map> <memory> <optional> <string> <string_view> <utility> <vector>
  "${PROJECT_SOURCE_DIR}/base/context/context.h"
  "${PROJECT_SOURCE_DIR}/base/errors/errors.h"
  "${PROJECT_SOURCE_DIR}/base/fmt/fmt.h"
  "${PROJECT_SOURCE_DIR}/base/json/json.h"
  "${PROJECT_SOURCE_DIR}/base/log/log.h"
  "${PROJECT_SOURCE_DIR}/base/time/time.h"
  "${PROJECT_SOURCE_DIR}/sdk/diag/diag.h"
  "${PROJECT_SOURCE_DIR}/sdk/schema/resource_data.h"
  "${PROJECT_SOURCE_DIR}/sdk/schema/schema.h"
  "${PROJECT_SOURCE_DIR}/pkg/common/tf/tf.h"
  "${PROJECT_SOURCE_DIR}/pkg/korvel/meta.h"
  "${PROJECT_SOURCE_DIR}/pkg/korvel/provider.h"
  "${PROJECT_SOURCE_DIR}/pkg/tools/tools.h")
set(KORVEL_FRAME_TEST_HEADERS <gmock/gmock.h> <gtest/gtest.h>)
# What every product's tests use: the loopback fake API, the test host and the plan checker.
set(KORVEL_PRODUCT_TEST_LIBRARIES
  apiclient_session_testing sdk_testing sdk_framework_tests sdk_values)

# One precompiled header for every product library and one for every product test binary, each
# compiled once and reused. A reusing target must be compiled exactly like the one that built
# the header, so both carry only the frame (GCC's -Winvalid-pch, an error here, catches drift).
function(korvel_frame_pch_targets)
  if(TARGET korvel_frame_pch)
    return()
  endif()
  set(stub "${PROJECT_BINARY_DIR}/generated/korvel_frame_pch.cpp")
  if(NOT EXISTS "${stub}")
    file(WRITE "${stub}" "// Compiles the products' precompiled header.\n")
  endif()
  # A frame header that has gone is left out rather than failing every product.
  set(headers)
  foreach(header IN LISTS KORVEL_FRAME_HEADERS)
    if(header MATCHES "^<" OR EXISTS "${header}")
      list(APPEND headers "${header}")
    endif()
  endforeach()
  # CMake rewrites the text of its precompiled header without giving it a newer time, so a
  # changed list would leave the old header compiled: a file of the list's own, rewritten only
  # when the list changes, is among the header's includes and makes the change seen.
  set(stamp "${PROJECT_BINARY_DIR}/generated/korvel_frame_headers.h")
  list(JOIN headers "\n// " listed)
  string(REPLACE "${PROJECT_SOURCE_DIR}/" "" listed "${listed}")
  file(CONFIGURE OUTPUT "${stamp}" CONTENT "// The products' precompiled headers:\n// ${listed}\n")
  list(APPEND headers "${stamp}")
  set_property(GLOBAL PROPERTY KORVEL_FRAME_PCH_HEADERS "${headers}")
  add_library(korvel_frame_pch OBJECT "${stub}")
  target_include_directories(korvel_frame_pch PRIVATE
    ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(korvel_frame_pch PRIVATE ${KORVEL_FRAME_LIBRARIES})
  target_precompile_headers(korvel_frame_pch PRIVATE ${headers})
  if(KORVEL_TESTS)
    add_library(korvel_frame_test_pch OBJECT "${stub}")
    target_include_directories(korvel_frame_test_pch PRIVATE
      ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(korvel_frame_test_pch PRIVATE ${KORVEL_FRAME_LIBRARIES}
      ${KORVEL_PRODUCT_TEST_LIBRARIES} GTest::gtest GTest::gmock)
    target_precompile_headers(korvel_frame_test_pch PRIVATE ${headers} ${KORVEL_FRAME_TEST_HEADERS})
    korvel_test_code(korvel_frame_test_pch)
  endif()
endfunction()

# korvel_product(<name>
#     [CLIENTS <client>...]        apiclient/pkg/<client> packages the product calls
#     [SUBPACKAGES <folder>...]    pkg/providers/<name>/<folder> packages of its own
#     [USES <product>...]          other products whose public headers it includes
#     [PUBLIC_HEADERS <file>...]   its headers other products may include (USES them)
#     [DEPS <target>...]           further libraries its sources use
#     [TEST_DEPS <target>...]      further libraries its tests use
#     [TEST_PROVIDER <source|target>]  the provider binary of its end-to-end tests
#     [TEST_SHARDS <n>]            processes its tests are split over (4 unless given)
#     [PRECOMPILE <header>...])    headers nearly every source includes (a large client's):
#                                  precompiled with the frame's into a header of its own
#   The product's library pkg_providers_<name> from every *.cpp of its folder, joined whole
#   into the provider binary (its registration is a static initialiser); its tests, every
#   *_test.cpp, in one binary run as TEST_SHARDS processes (4 unless given; korvel_test's
#   SHARDS), with KORVEL_<NAME>_TESTDATA naming its
#   testdata folder. KORVEL_<NAME>_TEST_PROVIDER names the TEST_PROVIDER binary: a target
#   built elsewhere, or pkg_providers_<name>_test_provider built from a source (*.cpp) with the
#   product and the real serving.
#   The boundary check (scripts/check-boundaries) holds the product to CLIENTS, USES and the
#   PUBLIC_HEADERS of the products it uses.
function(korvel_product name)
  cmake_parse_arguments(ARG "" "TEST_PROVIDER;TEST_SHARDS"
    "CLIENTS;SUBPACKAGES;USES;PUBLIC_HEADERS;DEPS;TEST_DEPS;PRECOMPILE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "korvel_product(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_TEST_SHARDS)
    set(ARG_TEST_SHARDS 4)
  endif()
  set(dir "${PROJECT_SOURCE_DIR}/pkg/providers/${name}")
  if(NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL dir)
    message(FATAL_ERROR "korvel_product(${name}) belongs in ${dir}/CMakeLists.txt")
  endif()
  set(target pkg_providers_${name})
  string(TOUPPER "${name}" upper)
  string(MAKE_C_IDENTIFIER "${upper}" upper)

  set(product_deps)
  foreach(client IN LISTS ARG_CLIENTS)
    list(APPEND product_deps apiclient_${client})
  endforeach()
  foreach(sub IN LISTS ARG_SUBPACKAGES)
    list(APPEND product_deps pkg_providers_${name}_${sub})
  endforeach()
  # The binaries link every product whole, a used one too; only the product's own tests link
  # it here (one link item may not appear both whole and plain).
  set(used_deps)
  foreach(used IN LISTS ARG_USES)
    list(APPEND used_deps pkg_providers_${used})
  endforeach()
  list(APPEND product_deps ${ARG_DEPS})

  set(public_headers)
  foreach(header IN LISTS ARG_PUBLIC_HEADERS)
    get_filename_component(header "${header}" ABSOLUTE BASE_DIR "${dir}")
    if(NOT EXISTS "${header}")
      message(FATAL_ERROR "korvel_product(${name}): no public header ${header}")
    endif()
    file(RELATIVE_PATH header "${PROJECT_SOURCE_DIR}" "${header}")
    list(APPEND public_headers "${header}")
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  file(GLOB tests CONFIGURE_DEPENDS "${dir}/*_test.cpp")

  korvel_frame_pch_targets()
  korvel_library(${target} SOURCES ${sources}
    PUBLIC_DEPS ${KORVEL_FRAME_LIBRARIES} DEPS ${product_deps})
  # A product whose sources all parse one large header has it precompiled with the frame's:
  # parsing it took more time than compiling most of its sources.
  set(own_pch)
  foreach(header IN LISTS ARG_PRECOMPILE)
    if(NOT EXISTS "${PROJECT_SOURCE_DIR}/${header}")
      message(FATAL_ERROR "korvel_product(${name}): no header ${header} to precompile")
    endif()
    list(APPEND own_pch "${PROJECT_SOURCE_DIR}/${header}")
  endforeach()
  get_property(frame_pch GLOBAL PROPERTY KORVEL_FRAME_PCH_HEADERS)
  if(own_pch)
    target_precompile_headers(${target} PRIVATE ${frame_pch} ${own_pch})
  else()
    target_precompile_headers(${target} REUSE_FROM korvel_frame_pch)
  endif()
  set_property(GLOBAL APPEND PROPERTY KORVEL_PRODUCT_LIBRARIES ${target})

  string(JSON entry SET "{}" name "\"${name}\"")
  foreach(field clients:ARG_CLIENTS uses:ARG_USES public_headers:public_headers)
    string(REPLACE ":" ";" field "${field}")
    list(GET field 0 key)
    list(GET field 1 var)
    set(array "[]")
    set(i 0)
    foreach(item IN LISTS ${var})
      string(JSON array SET "${array}" ${i} "\"${item}\"")
      math(EXPR i "${i} + 1")
    endforeach()
    string(JSON entry SET "${entry}" ${key} "${array}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KORVEL_PRODUCT_MANIFEST "${entry}")
  foreach(used IN LISTS ARG_USES)
    set_property(GLOBAL APPEND PROPERTY KORVEL_PRODUCT_USES "${name}>${used}")
  endforeach()

  if(NOT KORVEL_TESTS)
    return()
  endif()
  set(test_provider "${ARG_TEST_PROVIDER}")
  if(test_provider MATCHES "\\.cpp$")
    set(test_provider ${target}_test_provider)
    add_executable(${test_provider} "${ARG_TEST_PROVIDER}")
    target_include_directories(${test_provider} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${test_provider} PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>" pkg_korvel_serve)
  endif()
  if(tests)
    korvel_test(${target}_test SOURCES ${tests} SHARDS ${ARG_TEST_SHARDS} COST 20
      DEPS ${target} ${product_deps} ${used_deps} ${KORVEL_PRODUCT_TEST_LIBRARIES} ${ARG_TEST_DEPS})
    if(own_pch)
      target_precompile_headers(${target}_test PRIVATE
        ${frame_pch} ${KORVEL_FRAME_TEST_HEADERS} ${own_pch})
    else()
      target_precompile_headers(${target}_test REUSE_FROM korvel_frame_test_pch)
    endif()
    target_compile_definitions(${target}_test PRIVATE
      KORVEL_${upper}_TESTDATA="${dir}/testdata")
    if(test_provider)
      target_compile_definitions(${target}_test PRIVATE
        KORVEL_${upper}_TEST_PROVIDER="$<TARGET_FILE:${test_provider}>")
      korvel_test_runs(${target}_test ${test_provider})
    endif()
  endif()
endfunction()

# After every package: checks that each product a product USES exists, and writes the products'
# declarations (a JSON array) for the boundary check.
function(korvel_finish_products)
  get_property(uses GLOBAL PROPERTY KORVEL_PRODUCT_USES)
  foreach(pair IN LISTS uses)
    string(REPLACE ">" ";" pair "${pair}")
    list(GET pair 0 user)
    list(GET pair 1 used)
    if(NOT TARGET pkg_providers_${used})
      message(FATAL_ERROR "korvel_product(${user}) USES ${used}, which is no product")
    endif()
  endforeach()
  get_property(entries GLOBAL PROPERTY KORVEL_PRODUCT_MANIFEST)
  list(JOIN entries ",\n" manifest)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/korvel_products.json" CONTENT "[\n${manifest}\n]\n")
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
