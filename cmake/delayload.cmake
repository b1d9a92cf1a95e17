# Delay-loaded system libraries (MinGW builds).
#
# DLLs that are not among Windows' known DLLs would be searched beside the program first when
# imported directly, so a DLL planted next to a downloaded Velkaro.exe could be loaded. These
# are imported through delay-load libraries instead: they load on first use, after the start
# routine has limited the search to the system folder.
#
# velkaro_delay_libraries(OUT_VAR lib...) makes a delay-load import library for each system
# library from the names its import library exports, and returns their paths.
function(velkaro_delay_libraries out)
    set(result "")
    set(dir ${CMAKE_BINARY_DIR}/delayload)
    file(MAKE_DIRECTORY ${dir})
    find_program(MINGW_NM NAMES x86_64-w64-mingw32-nm REQUIRED)
    find_program(MINGW_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
    foreach(lib ${ARGN})
        set(delay ${dir}/lib${lib}_delay.a)
        if(NOT EXISTS ${delay})
            unset(import_lib)
            find_file(import_lib lib${lib}.a PATHS ${CMAKE_FIND_ROOT_PATH}/lib NO_DEFAULT_PATH NO_CACHE REQUIRED)
            execute_process(COMMAND ${MINGW_NM} ${import_lib} OUTPUT_VARIABLE symbols)
            string(REGEX MATCHALL "I __imp_[A-Za-z0-9_@]+" imports "${symbols}")
            set(def "LIBRARY ${lib}.dll\nEXPORTS\n")
            foreach(entry ${imports})
                string(REPLACE "I __imp_" "" name "${entry}")
                string(APPEND def "${name}\n")
            endforeach()
            file(WRITE ${dir}/${lib}.def "${def}")
            # dlltool names the library's own symbols after the path it is given: a name without a
            # folder keeps the build's path out of the program.
            execute_process(COMMAND ${MINGW_DLLTOOL} --input-def ${lib}.def --dllname ${lib}.dll
                                    --output-delaylib lib${lib}_delay.a WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc)
            if(NOT rc EQUAL 0)
                message(FATAL_ERROR "Cannot make the delay-load library of ${lib}")
            endif()
        endif()
        list(APPEND result ${delay})
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()
