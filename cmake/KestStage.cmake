# The staged system folder beside the built program; `cmake --install` installs the same tree under the prefix.
configure_file(${CMAKE_CURRENT_LIST_DIR}/installation-info.xml.in "${KEST_STAGE_SYSTEM_DIR}/installation-info.xml" @ONLY)
install(DIRECTORY "${KEST_STAGE_DIR}/share/" DESTINATION share)
# Building the program stages the generated parts too; their targets exist only once tools/ has been read.
foreach(staged kest_resource_archive kest_sprite_boxes kest_factory_database)
    add_dependencies(KestArvel ${staged})
endforeach()
