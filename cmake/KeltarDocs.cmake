# The docs target: the API reference of include/keltar, built with Doxygen (scripts/setup
# installs it), failing on any undocumented public name. A test builds it, so CI keeps the
# reference complete.
find_program(KELTAR_DOXYGEN doxygen)
if(KELTAR_DOXYGEN)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${KELTAR_DOXYGEN} ${PROJECT_BINARY_DIR}/Doxyfile
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "API reference: ${PROJECT_BINARY_DIR}/docs/html/index.html"
    VERBATIM)
  add_test(NAME docs.PublicHeadersDocumented
    COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target docs)
endif()

# Each public header compiles on its own, seeing only the public include folders, and includes
# nothing of the project's internals or the JSON library.
file(GLOB keltar_public_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/keltar/*.h)
list(APPEND keltar_public_headers ${PROJECT_BINARY_DIR}/include/keltar/Version.h)
set(keltar_header_sources "")
foreach(header IN LISTS keltar_public_headers)
  file(STRINGS ${header} internal REGEX "#include *[<\"](platform|sdk|server|host|tools|nlohmann)/")
  if(internal)
    message(FATAL_ERROR "${header} includes an internal header: ${internal}")
  endif()
  get_filename_component(name ${header} NAME_WE)
  set(source ${PROJECT_BINARY_DIR}/public_headers/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include <keltar/${name}.h>\n#include <keltar/${name}.h>\n")
  list(APPEND keltar_header_sources ${source})
endforeach()
add_library(keltar_public_headers OBJECT ${keltar_header_sources})
target_include_directories(keltar_public_headers PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/include)
target_compile_options(keltar_public_headers PRIVATE -Wall -Wextra -Wpedantic -Werror)
