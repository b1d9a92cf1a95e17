# The link check against a planted upward call: the two-layer fixture builds whole without it;
# with it the program still links (the call is found in the higher layer's library, which the
# program links first), but the lower layer's link check fails and names the function.
#
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<folder> [-DCXX=<compiler>] -P tests/tools/layer_link_check_test.cmake

cmake_minimum_required(VERSION 3.20)

foreach(planted OFF ON)
    set(build "${WORK_DIR}/planted-${planted}")
    file(REMOVE_RECURSE "${build}")
    set(compiler "")
    if(CXX)
        set(compiler "-DCMAKE_CXX_COMPILER=${CXX}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}/tests/tools/layer_link_fixture" -B "${build}"
                            -DVELKARO_CMAKE_DIR=${SOURCE_DIR}/cmake -DPLANT_UPWARD_CALL=${planted} ${compiler}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "The fixture does not configure:\n${out}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" --target fixture_program
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "The fixture's program does not link (planted ${planted}):\n${out}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" --target fixture_link_check_low fixture_link_check_high
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(planted STREQUAL "OFF" AND NOT rc EQUAL 0)
        message(FATAL_ERROR "The link check fails on layers that keep to their order:\n${out}")
    endif()
    if(planted STREQUAL "ON")
        if(rc EQUAL 0)
            message(FATAL_ERROR "The link check let the planted upward call pass")
        endif()
        if(NOT out MATCHES "OnlyTheHighLayerDefinesThis")
            message(FATAL_ERROR "The link check failed without naming the upward call:\n${out}")
        endif()
    endif()
endforeach()
message(STATUS "The link check refuses the planted upward call and passes without it")
