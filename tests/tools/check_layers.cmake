# The folders of src/ stand in layers; a file may include its own folder and the folders of
# the layers below its own, never a folder of its own layer or above. Fails with one line per
# include that breaks the order, and for a folder that has no layer yet.
#
#   cmake -DSOURCE_DIR=<repository>/src -P tests/tools/check_layers.cmake

cmake_minimum_required(VERSION 3.20)

# The order, from the bottom up, is the one the libraries of the build keep to.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/layers.cmake)
set(layers ${VELKARO_LAYERS})

if(NOT SOURCE_DIR OR NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "SOURCE_DIR must name the src folder")
endif()

set(index 0)
foreach(layer IN LISTS layers)
    string(REPLACE " " ";" folders "${layer}")
    foreach(folder IN LISTS folders)
        set(layer_of_${folder} ${index})
    endforeach()
    math(EXPR index "${index} + 1")
endforeach()

set(problems "")
file(GLOB folders RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${SOURCE_DIR}/${folder}" AND NOT DEFINED layer_of_${folder})
        list(APPEND problems "src/${folder}/ has no layer")
    endif()
endforeach()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(file IN LISTS files)
    string(REGEX MATCH "^[^/]+" own "${file}")
    if(NOT DEFINED layer_of_${own})
        continue()  # a file beside the folders, or in a folder reported above
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" included "${line}")
        if(included STREQUAL own OR NOT IS_DIRECTORY "${SOURCE_DIR}/${included}")
            continue()
        endif()
        if(NOT DEFINED layer_of_${included})
            continue()  # reported above as a folder without a layer
        endif()
        if(layer_of_${included} LESS layer_of_${own})
            continue()
        endif()
        string(STRIP "${line}" line)
        if(layer_of_${included} EQUAL layer_of_${own})
            list(APPEND problems "src/${file}: ${line} (${included}/ is a peer of ${own}/)")
        else()
            list(APPEND problems "src/${file}: ${line} (${included}/ is above ${own}/)")
        endif()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n" text)
    message(FATAL_ERROR "Includes against the layer order:\n${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files keep to the layer order")
