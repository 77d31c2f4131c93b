# Shared build settings and the helpers every folder uses.

add_library(keltar_options INTERFACE)
target_compile_options(keltar_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wimplicit-fallthrough)
# Tools, tests and the emulator find the SDK bundle of the source tree by default.
target_compile_definitions(keltar_options INTERFACE KELTAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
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
# One test executable per *Test.cpp file of the folder, named PREFIX_<file>; other .cpp files of
# the folder are helpers linked into each of them.
function(keltar_test_folder prefix)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(helpers ${all})
  if(tests)
    list(REMOVE_ITEM helpers ${tests})
  endif()
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    keltar_test(${prefix}_${stem} SOURCES ${test} ${helpers} LIBS ${A_LIBS})
  endforeach()
endfunction()
