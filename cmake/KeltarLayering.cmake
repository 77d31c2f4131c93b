# The layers, checked on the link graph when the build is configured: a target that comes to
# link a folder above it (directly or through a library it links, private links included) stops
# the configuration, naming the path. tests/sdk/protocol/LayeringTest.cpp checks the includes.

# Appends to `out` the project libraries `target` links, each as "name<-via" for the message.
function(_keltar_link_closure target via out)
  set(found ${${out}})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(NOT TARGET "${link}" OR link MATCHES "::" OR link MATCHES "^keltar_options$")
      continue()
    endif()
    if(NOT "${found}" MATCHES "(^|;)${link}<-")
      list(APPEND found "${link}<-${via}")
      _keltar_link_closure(${link} "${link}<-${via}" found)
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# keltar_forbid_links(TARGET FORBIDDEN libs...)
function(keltar_forbid_links target)
  cmake_parse_arguments(A "" "" "FORBIDDEN" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  set(closure "")
  _keltar_link_closure(${target} ${target} closure)
  foreach(entry IN LISTS closure)
    string(REGEX REPLACE "<-.*$" "" linked "${entry}")
    if(linked IN_LIST A_FORBIDDEN)
      message(FATAL_ERROR "${target} must not link ${linked}: ${entry}")
    endif()
  endforeach()
endfunction()

set(_keltar_ui_folders platform_ui platform_render platform_web platform_motion platform_overlay platform_desktop
    sdk_ui sdk_web sdk_login sdk_assistant sdk_pay sdk_facade keltar)
# The protocol stands on the foundation alone.
keltar_forbid_links(sdk_protocol FORBIDDEN ${_keltar_ui_folders} platform_dispatch platform_net platform_store
                    sdk_core sdk_net keltar_devserver)
# The emulator and the tools share the protocol with the SDK and nothing else of it.
foreach(target keltar_devserver keltar-devserver keltar-codec)
  keltar_forbid_links(${target} FORBIDDEN ${_keltar_ui_folders} platform_net sdk_core sdk_net)
endforeach()
# The session and the network calls show nothing themselves; the core measures text with the
# renderer, privately.
list(REMOVE_ITEM _keltar_ui_folders platform_render)
foreach(target sdk_core sdk_net)
  keltar_forbid_links(${target} FORBIDDEN ${_keltar_ui_folders})
endforeach()
