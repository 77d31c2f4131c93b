# Shared build settings and the helpers every folder uses.

add_library(keltar_options INTERFACE)
target_compile_options(keltar_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wimplicit-fallthrough)
if(KELTAR_WERROR)
  target_compile_options(keltar_options INTERFACE -Werror)
endif()
if(KELTAR_SANITIZE)
  target_compile_options(keltar_options INTERFACE -fsanitize=${KELTAR_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(keltar_options INTERFACE -fsanitize=${KELTAR_SANITIZE})
endif()

# keltar_library(NAME SOURCES ... [PUBLIC libs...] [PRIVATE libs...])
# One static library per folder; includes are rooted at the project directory
# ("platform/dispatch/RunLoop.h"), so a library can only reach what it links.
function(keltar_library name)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} keltar_options PRIVATE ${A_PRIVATE})
endfunction()

# keltar_test(NAME SOURCES ... [LIBS libs...])
# A GoogleTest executable; each test case runs as its own ctest test (its own process).
include(GoogleTest)
function(keltar_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} keltar_test_support GTest::gtest_main GTest::gmock keltar_options)
  target_compile_definitions(${name} PRIVATE KELTAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
