# The SDK's data as it is installed under share/keltar: the SDK bundle, the store simulation's
# receipt key and the emulator's demo data. The build tree stages the same layout at its root, so
# its programs and tests find the data as installed ones do (platform/foundation/InstalledData.h),
# and nothing compiled refers to the source tree.
set(KELTAR_DATA_STAGE ${PROJECT_BINARY_DIR}/share/keltar)
set(keltar_data_bundle ${PROJECT_SOURCE_DIR}/sdk/resources/VQSDK.bundle)
set(keltar_data_store ${PROJECT_SOURCE_DIR}/platform/store/StoreSimulation.plist)
set(keltar_data_seed ${PROJECT_SOURCE_DIR}/server/seed/DemoGame.json)

file(GLOB_RECURSE keltar_data_files CONFIGURE_DEPENDS ${keltar_data_bundle}/*)
add_custom_command(OUTPUT ${KELTAR_DATA_STAGE}.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${KELTAR_DATA_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${keltar_data_bundle} ${KELTAR_DATA_STAGE}/VQSDK.bundle
  COMMAND ${CMAKE_COMMAND} -E copy ${keltar_data_store} ${KELTAR_DATA_STAGE}/StoreSimulation.plist
  COMMAND ${CMAKE_COMMAND} -E copy ${keltar_data_seed} ${KELTAR_DATA_STAGE}/seed/DemoGame.json
  COMMAND ${CMAKE_COMMAND} -E touch ${KELTAR_DATA_STAGE}.stamp
  DEPENDS ${keltar_data_files} ${keltar_data_store} ${keltar_data_seed}
  COMMENT "Staging share/keltar")
add_custom_target(keltar_data DEPENDS ${KELTAR_DATA_STAGE}.stamp)

install(DIRECTORY ${keltar_data_bundle} DESTINATION ${CMAKE_INSTALL_DATADIR}/keltar COMPONENT runtime)
install(FILES ${keltar_data_store} DESTINATION ${CMAKE_INSTALL_DATADIR}/keltar COMPONENT runtime)
install(FILES ${keltar_data_seed} DESTINATION ${CMAKE_INSTALL_DATADIR}/keltar/seed COMPONENT runtime)
