# add_wince_program(NAME sources...): a Win32 program for the device, keeping its file name
# NAME.exe. On Linux it builds against the platform headers and links the process entry and the
# platform layer; for desktop Windows its entry is wWinMain, and compat/ supplies what Windows CE
# has and the desktop lacks.
function(add_wince_program name)
    if(WIN32)
        add_executable(${name} WIN32 ${ARGN})
        target_link_libraries(${name} PRIVATE wince)
        target_link_options(${name} PRIVATE -municode)
        return()
    endif()
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE wince_main wince)
    if(HALTORA_PRIVATE_RUNTIME)
        target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
    set_target_properties(${name} PROPERTIES SUFFIX ".exe")
endfunction()

# add_wince_library(NAME sources...): a shared library for the device, named NAME.dll.
function(add_wince_library name)
    add_library(${name} SHARED ${ARGN})
    target_link_libraries(${name} PRIVATE wince)
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll")
endfunction()
