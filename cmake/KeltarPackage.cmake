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

# The system libraries the parts link, for the package files. A pkg-config target gives the
# libraries pkg-config named (read in the folder that looked it up); a target of find_package
# becomes a find_dependency in the CMake package and its -l flag in keltar-sdk.pc.
set(keltar_found_packages Threads=-pthread ZLIB::ZLIB=-lz CURL::libcurl=-lcurl OpenSSL::Crypto=-lcrypto
    OpenSSL::SSL=-lssl GIF::GIF=-lgif JPEG::JPEG=-ljpeg SQLite::SQLite3=-lsqlite3)
function(keltar_system_libraries parts)
  set(packages "")
  set(cmake_links "")
  set(pc_libs "")
  foreach(part IN LISTS parts)
    get_target_property(dir ${part} SOURCE_DIR)
    get_target_property(links ${part} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link IN_LIST parts OR link MATCHES "^(keltar_options|nlohmann_json::nlohmann_json)$")
        continue()
      elseif(link MATCHES "^PkgConfig::(.+)$")
        get_directory_property(libs DIRECTORY ${dir} DEFINITION ${CMAKE_MATCH_1}_LIBRARIES)
        list(APPEND cmake_links ${libs})
        list(TRANSFORM libs PREPEND -l)
        list(APPEND pc_libs ${libs})
      elseif(link STREQUAL "Threads::Threads")
        list(APPEND packages Threads)
        list(APPEND cmake_links Threads::Threads)
        list(APPEND pc_libs -pthread)
      else()
        set(known ${keltar_found_packages})
        list(FILTER known INCLUDE REGEX "^${link}=")
        if(NOT known)
          message(FATAL_ERROR "${part} links ${link}: add it to keltar_found_packages in ${CMAKE_CURRENT_LIST_FILE}")
        endif()
        string(REGEX REPLACE "=.*" "" target "${known}")
        string(REGEX REPLACE ".*=" "" flag "${known}")
        string(REGEX REPLACE "::.*" "" package "${target}")
        if(package STREQUAL "SQLite")
          set(package SQLite3)
        endif()
        list(APPEND packages ${package})
        list(APPEND cmake_links ${target})
        list(APPEND pc_libs ${flag})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  list(REMOVE_DUPLICATES cmake_links)
  list(REMOVE_DUPLICATES pc_libs)
  list(TRANSFORM packages PREPEND "find_dependency(")
  list(TRANSFORM packages APPEND ")")
  string(REPLACE ";" "\n" packages "${packages}")
  string(REPLACE ";" " " pc_libs "${pc_libs}")
  set(KELTAR_SDK_FIND_DEPENDENCIES "${packages}" PARENT_SCOPE)
  set(KELTAR_SDK_LINK_LIBRARIES "${cmake_links}" PARENT_SCOPE)
  set(KELTAR_SDK_PC_LIBS "${pc_libs}" PARENT_SCOPE)
endfunction()

keltar_linked_libraries(sdk_facade keltar_sdk_parts)
keltar_system_libraries("${keltar_sdk_parts}")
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
string(REGEX REPLACE "/$" "" KELTAR_CONFIG_TO_PREFIX "${KELTAR_CONFIG_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/KeltarSDKConfig.cmake.in
               ${PROJECT_BINARY_DIR}/package/KeltarSDKConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/KeltarSDKConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/KeltarSDKConfig.cmake
              ${PROJECT_BINARY_DIR}/package/KeltarSDKConfigVersion.cmake
        DESTINATION ${keltar_config_dir} COMPONENT sdk)

file(RELATIVE_PATH KELTAR_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" KELTAR_PC_TO_PREFIX "${KELTAR_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/keltar-sdk.pc.in ${PROJECT_BINARY_DIR}/package/keltar-sdk.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/keltar-sdk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT sdk)
