# The help pages: every sample/sources/help/<topic>.md becomes Help/<topic>.rvf
# of the build tree, in our document stream, through the sample-document tool.
# The program's build makes them; scripts/run.sh copies them into the
# application folder. Without the tool no page is made.
if(TARGET qm_sampledoc AND TARGET qm_program)
    file(GLOB qm_help_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/sample/sources/help/*.md")
    set(qm_help_pages)
    foreach(source IN LISTS qm_help_sources)
        get_filename_component(topic "${source}" NAME_WE)
        set(page "${CMAKE_BINARY_DIR}/Help/${topic}.rvf")
        add_custom_command(OUTPUT "${page}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/Help"
            COMMAND "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
                    "$<TARGET_FILE:qm_sampledoc>" convert "${source}" "${page}"
            DEPENDS "${source}" qm_sampledoc
            COMMENT "Help page ${topic}.rvf"
            VERBATIM)
        list(APPEND qm_help_pages "${page}")
    endforeach()
    add_custom_target(qm_help_pages DEPENDS ${qm_help_pages})
    add_dependencies(qm_program qm_help_pages)
endif()
