# The layers of src/ and the libraries that make them a fact of the build.
#
# The folders of src/ stand in layers; a folder may use its own folder and the folders of the
# layers below its own, never a folder of its own layer or of a higher one. The include check
# (tests/tools/check_layers.cmake) holds every #include to this order; the link check below holds
# every call to it: each folder is a static library that links only the libraries of the layers
# below, and a shared library made of the whole folder and nothing more must link without a
# symbol left open. A call upward (or to a peer) leaves one open, and the build fails there,
# naming the symbol.

# From the bottom up: the texts in each language; the Win32 plumbing; the state, settings and messages; the building blocks;
# the windows around the program; the capture and the editor; the composition root with the main
# window. Folders of one layer stand in one entry.
set(VELKARO_LAYERS
    "text"
    "win"
    "base"
    "image controls output"
    "shell update"
    "capture editor"
    "app")

# velkaro_existing_targets(<out-var> <prefix>): the targets <prefix><folder> that exist, for the
# folders of VELKARO_LAYERS from the bottom up.
function(velkaro_existing_targets out prefix)
    string(REPLACE " " ";" folders "${VELKARO_LAYERS}")
    set(targets "")
    foreach(folder IN LISTS folders)
        if(TARGET ${prefix}${folder})
            list(APPEND targets ${prefix}${folder})
        endif()
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# velkaro_folders_below(<folder> <out-var> <layer>...): the folders of the layers below
# <folder>'s own, nearest layer last.
function(velkaro_folders_below folder out)
    set(below "")
    foreach(layer IN LISTS ARGN)
        string(REPLACE " " ";" folders "${layer}")
        if(folder IN_LIST folders)
            set(${out} ${below} PARENT_SCOPE)
            return()
        endif()
        list(APPEND below ${folders})
    endforeach()
    message(FATAL_ERROR "The folder ${folder} has no layer")
endfunction()

# velkaro_link_layers(PREFIX <p> LAYERS <layer>... [SYSTEM <lib>...])
# For every folder of the layers whose library <p>_<folder> exists: links it (PUBLIC) to the
# libraries of the folders below, and adds the shared library <p>_link_check_<folder>, built with
# everything, made of every object of <p>_<folder> and linked against those libraries and the
# SYSTEM libraries only, with no symbol allowed to stay open.
function(velkaro_link_layers)
    cmake_parse_arguments(L "" "PREFIX" "LAYERS;SYSTEM" ${ARGN})
    set(stub ${CMAKE_BINARY_DIR}/layer_link_check.cpp)
    if(NOT EXISTS ${stub})
        file(WRITE ${stub} "// The link check's shared libraries are made of their folder's library alone.\n")
    endif()
    foreach(layer IN LISTS L_LAYERS)
        string(REPLACE " " ";" folders "${layer}")
        foreach(folder IN LISTS folders)
            if(NOT TARGET ${L_PREFIX}_${folder})
                continue()
            endif()
            velkaro_folders_below(${folder} below ${L_LAYERS})
            set(libraries "")
            foreach(lower IN LISTS below)
                if(TARGET ${L_PREFIX}_${lower})
                    list(APPEND libraries ${L_PREFIX}_${lower})
                endif()
            endforeach()
            target_link_libraries(${L_PREFIX}_${folder} PUBLIC ${libraries})
            # Linking a whole library takes CMake 3.24.
            if(CMAKE_VERSION VERSION_LESS 3.24)
                continue()
            endif()
            set(check ${L_PREFIX}_link_check_${folder})
            add_library(${check} SHARED ${stub})
            target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${L_PREFIX}_${folder}>"
                                  ${libraries} ${L_SYSTEM})
            if(MSVC)
                target_link_options(${check} PRIVATE /NOIMPLIB)
            elseif(WIN32)
                # A DLL never has open symbols; nothing of the folder is exported.
                target_link_options(${check} PRIVATE -Wl,--exclude-all-symbols)
            else()
                target_link_options(${check} PRIVATE -Wl,--no-undefined)
            endif()
            set_target_properties(${check} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_link_check
                                  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_link_check
                                  ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_link_check)
        endforeach()
    endforeach()
endfunction()
