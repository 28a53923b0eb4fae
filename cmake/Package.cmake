# build/package/ is laid out as the install folder, plus the setup library at its top.
set(package_resources ${HALTORA_PACKAGE_DIR}/resources/VGA)
file(GLOB skin_images CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/skin/png/*.png)
file(GLOB shipped_fonts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fonts/*.ttf ${CMAKE_SOURCE_DIR}/fonts/*.TTF)
set(package_files)
foreach(source ${skin_images} ${shipped_fonts})
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${package_resources}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${package_resources}/${name}
        DEPENDS ${source} VERBATIM)
    list(APPEND package_files ${package_resources}/${name})
endforeach()
if(EXISTS ${CMAKE_SOURCE_DIR}/setup/Long_Power.lnk)
    add_custom_command(OUTPUT ${HALTORA_PACKAGE_DIR}/Long_Power.lnk
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/setup/Long_Power.lnk
                ${HALTORA_PACKAGE_DIR}/Long_Power.lnk
        DEPENDS ${CMAKE_SOURCE_DIR}/setup/Long_Power.lnk VERBATIM)
    list(APPEND package_files ${HALTORA_PACKAGE_DIR}/Long_Power.lnk)
endif()
add_custom_target(package_files ALL DEPENDS ${package_files})

# What scripts/run.sh builds: wmsim, and the package with the program and its setup library.
if(TARGET wmsim)
    add_custom_target(haltora_run)
    add_dependencies(haltora_run wmsim Ravelin package_files)
    if(TARGET Haltora)
        add_dependencies(haltora_run Haltora)
    endif()
endif()
