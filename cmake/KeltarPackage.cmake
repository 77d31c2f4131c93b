# The package a game builds against: libkeltar-sdk.a (every library the facade links, merged, so a
# game needs to know none of them), the public headers, the CMake package KeltarSDK with the
# imported target Keltar::SDK, keltar-sdk.pc, and the programs and data under bin/ and share/keltar.
# The package files are written by hand: they name the system libraries and the include folder
# only, so none of the project's own build flags (mold, warnings, sanitizers) reach a game.
include(CMakePackageConfigHelpers)

# The project's static libraries `target` links, directly or through others.
function(keltar_linked_libraries target out)
  set(found "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST found)
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    if(imported OR NOT type STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    list(APPEND found ${current})
    get_target_property(links ${current} LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

keltar_linked_libraries(sdk_facade keltar_sdk_parts)
add_library(keltar_sdk STATIC)
foreach(part IN LISTS keltar_sdk_parts)
  target_sources(keltar_sdk PRIVATE $<TARGET_OBJECTS:${part}>)
endforeach()
set_target_properties(keltar_sdk PROPERTIES OUTPUT_NAME keltar-sdk LINKER_LANGUAGE CXX)
target_include_directories(keltar_sdk INTERFACE ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/include)
target_link_libraries(keltar_sdk INTERFACE $<TARGET_PROPERTY:sdk_facade,LINK_LIBRARIES>)
add_library(Keltar::SDK ALIAS keltar_sdk)
# The desktop window (GTK, WebKitGTK) stays apart from what a game links.
add_library(Keltar::Desktop ALIAS platform_desktop)

install(TARGETS keltar_sdk ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT sdk)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/keltar DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT sdk)
install(FILES ${PROJECT_BINARY_DIR}/include/keltar/Version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/keltar COMPONENT sdk)
# Where this installation put the data, for games built with pkg-config (the CMake package finds
# it relative to itself instead).
install(CODE "
  set(data \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/keltar\")
  file(WRITE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}/keltar/InstallPaths.h\"
       \"#pragma once\\n/// @file keltar/InstallPaths.h\\n/// Where the installation put the SDK's data.\\n\"
       \"#define KELTAR_SDK_DATA_DIR \\\"\${data}\\\"\\n\")" COMPONENT sdk)

# Both package files find the prefix from where they lie, so a moved prefix still works.
set(keltar_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/KeltarSDK)
file(RELATIVE_PATH KELTAR_CONFIG_TO_PREFIX /prefix/${keltar_config_dir} /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/KeltarSDKConfig.cmake.in
               ${PROJECT_BINARY_DIR}/package/KeltarSDKConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/KeltarSDKConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/KeltarSDKConfig.cmake
              ${PROJECT_BINARY_DIR}/package/KeltarSDKConfigVersion.cmake
        DESTINATION ${keltar_config_dir} COMPONENT sdk)

file(RELATIVE_PATH KELTAR_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/keltar-sdk.pc.in ${PROJECT_BINARY_DIR}/package/keltar-sdk.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/keltar-sdk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT sdk)
