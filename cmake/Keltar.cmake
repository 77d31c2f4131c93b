# Shared build settings and the helpers every folder uses.

add_library(keltar_options INTERFACE)
target_compile_options(keltar_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wimplicit-fallthrough)
# Every target compiles as GTK's and Pango's flags ask (-pthread), so that one precompiled header
# serves them all.
target_compile_options(keltar_options INTERFACE -pthread)
target_link_options(keltar_options INTERFACE -pthread)
if(KELTAR_WERROR)
  target_compile_options(keltar_options INTERFACE -Werror)
  # GCC 12's optimiser reports these inside libstdc++'s own string and variant code, where they
  # are false positives; they stay warnings so real ones are still seen.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(keltar_options INTERFACE
      -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=maybe-uninitialized -Wno-error=array-bounds)
  endif()
endif()
if(KELTAR_SANITIZE)
  target_compile_options(keltar_options INTERFACE -fsanitize=${KELTAR_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(keltar_options INTERFACE -fsanitize=${KELTAR_SANITIZE})
endif()

# mold links the many test programs in a fraction of the default linker's time.
find_program(KELTAR_MOLD mold)
if(KELTAR_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_link_options(keltar_options INTERFACE -fuse-ld=mold)
endif()

# Precompiled headers for the heavy headers nearly every file includes.
option(KELTAR_PCH "Precompile the common headers of each target" ON)
set(KELTAR_PCH_HEADERS <nlohmann/json.hpp> <functional> <memory> <optional> <string> <vector>)
function(keltar_precompile target)
  if(KELTAR_PCH)
    target_precompile_headers(${target} PRIVATE ${KELTAR_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# With a few merged sources per target, a precompiled header of its own costs about what it saves;
# unity targets share one per kind instead (libraries; tests, with GoogleTest), built by a target
# of its own with the same flags.
function(keltar_share_pch target kind)
  if(NOT KELTAR_PCH)
    return()
  endif()
  set(owner keltar_pch_${kind})
  if(NOT TARGET ${owner})
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${owner}.cpp CONTENT "")
    add_library(${owner} OBJECT ${PROJECT_BINARY_DIR}/${owner}.cpp)
    if(kind STREQUAL "library")
      set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    target_link_libraries(${owner} PRIVATE nlohmann_json::nlohmann_json keltar_options)
    if(kind STREQUAL "tests")
      target_link_libraries(${owner} PRIVATE GTest::gtest_main GTest::gmock)
      target_precompile_headers(${owner} PRIVATE ${KELTAR_PCH_HEADERS} <gtest/gtest.h>)
    else()
      target_precompile_headers(${owner} PRIVATE ${KELTAR_PCH_HEADERS})
    endif()
  endif()
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
endfunction()

# Unity builds compile a target's sources merged in batches, which saves most of the time spent
# parsing the same headers again; so the files of one folder never share a file-local name.
option(KELTAR_UNITY "Compile every target as a unity build" OFF)
set(KELTAR_UNITY_BATCH 16 CACHE STRING "Source files merged into one unity source")
function(keltar_unity target kind)
  if(KELTAR_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KELTAR_UNITY_BATCH})
    keltar_share_pch(${target} ${kind})
    # GCC takes the merged sources for headers and warns when a class of one uses a type from its
    # anonymous namespace; within one source file that is sound.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  elseif(kind STREQUAL "tests")
    keltar_precompile(${target} <gtest/gtest.h>)
  else()
    keltar_precompile(${target})
  endif()
endfunction()

# keltar_library(NAME SOURCES ... [PUBLIC libs...] [PRIVATE libs...])
# One static library per folder; includes are rooted at the project directory
# ("platform/dispatch/RunLoop.h"), so a library can only reach what it links.
function(keltar_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  # libkeltar.so carries the folders' libraries.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} keltar_options PRIVATE ${A_PRIVATE})
  keltar_unity(${name} library)
endfunction()

# keltar_test(NAME PREFIX SOURCES ... [LIBS libs...])
# A GoogleTest executable; each test case runs as its own ctest test (its own process), named
# PREFIX.Suite.Case.
include(GoogleTest)
function(keltar_test name)
  cmake_parse_arguments(A "" "PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} keltar_test_support GTest::gtest_main GTest::gmock keltar_options)
  keltar_unity(${name} tests)
  gtest_discover_tests(${name} TEST_PREFIX "${A_PREFIX}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# keltar_folder_library(NAME [PUBLIC libs...] [PRIVATE libs...])
# The static library of a folder: every .cpp file in it.
function(keltar_folder_library name)
  cmake_parse_arguments(A "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    keltar_library(${name} SOURCES ${sources} PUBLIC ${A_PUBLIC} PRIVATE ${A_PRIVATE})
  else()
    # A folder with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_PUBLIC} keltar_options)
  endif()
endfunction()

# keltar_test_folder(PREFIX [LIBS libs...])
# The test program of a folder, PREFIX_tests: every .cpp file in it.
function(keltar_test_folder prefix)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    keltar_test(${prefix}_tests PREFIX ${prefix} SOURCES ${sources} LIBS ${A_LIBS})
  endif()
endfunction()
