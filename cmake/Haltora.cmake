if(WIN32)

# add_wince_program(NAME sources...): the program NAME.exe for desktop Windows. Its entry is
# wWinMain; what Windows CE has and the desktop lacks comes from compat/.
function(add_wince_program name)
    add_executable(${name} WIN32 ${ARGN})
    target_link_libraries(${name} PRIVATE wince)
    target_link_options(${name} PRIVATE -municode)
endfunction()

# add_wince_library(NAME sources...): the DLL NAME.dll for desktop Windows.
function(add_wince_library name)
    add_library(${name} SHARED ${ARGN})
    target_link_libraries(${name} PRIVATE wince)
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dll")
endfunction()

return()
endif()

# add_wince_program(NAME sources...): a Win32 program for the simulated device. It builds against
# the platform headers, links the process entry and the platform layer, and keeps the device's
# file name NAME.exe.
function(add_wince_program name)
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
