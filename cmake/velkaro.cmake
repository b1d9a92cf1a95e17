# Small helpers that let each subsystem folder list its own sources and tests.

# velkaro_core_sources(file...): portable sources, built in both builds.
function(velkaro_core_sources)
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    target_sources(velkaro_core PRIVATE ${ARGN})
endfunction()

# velkaro_win_sources(file...): Win32 sources, built only for Windows.
function(velkaro_win_sources)
    if(WIN32)
        list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
        target_sources(velkaro_win PRIVATE ${ARGN})
    endif()
endfunction()

# velkaro_native_test(name SOURCES file... [LIBS lib...])
# A test of the portable core; runs natively under the sanitizers, one ctest entry per case.
function(velkaro_native_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    if(WIN32)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE velkaro_core gtest_main gmock ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    gtest_discover_tests(${name} TEST_PREFIX "native." DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# velkaro_win_test(name SOURCES file... [LIBS lib...] [TIMEOUT s] [WRAPPER command...])
# A Windows-side test executable; ctest runs it under Wine as one entry. Such tests share
# one desktop (foreground window, clipboard, keyboard), so they never run at the same time.
# A WRAPPER command runs first and is given the Wine command line to run (a local server
# that lives as long as the test, for example).
function(velkaro_win_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;WRAPPER" ${ARGN})
    if(NOT WIN32)
        return()
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE velkaro_win gtest gmock ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    if(NOT MSVC)
        # gtest's main is ours (tests/win/test_main.cpp); plain main, not wmain.
        target_link_options(${name} PRIVATE -mconsole)
    endif()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/win/test_main.cpp)
    if(T_WRAPPER)
        add_test(NAME win.${name} COMMAND ${T_WRAPPER} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>
                 --gtest_color=no)
    else()
        add_test(NAME win.${name} COMMAND ${name} --gtest_color=no)
    endif()
    set_tests_properties(win.${name} PROPERTIES RESOURCE_LOCK desktop TIMEOUT ${T_TIMEOUT}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# velkaro_add_resources(target): links the program's resources (skins, pictures, icon,
# sound) into a Windows target, so tests see what Velkaro.exe carries.
function(velkaro_add_resources target)
    if(NOT WIN32)
        return()
    endif()
    set(rc ${CMAKE_SOURCE_DIR}/res/velkaro.rc)
    target_sources(${target} PRIVATE ${rc})
    # Recompile the script whenever the artwork is generated anew.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/generated/art/art.stamp)
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/art ${CMAKE_BINARY_DIR}/generated
                               ${CMAKE_SOURCE_DIR}/res)
    add_dependencies(${target} velkaro_art)
endfunction()
