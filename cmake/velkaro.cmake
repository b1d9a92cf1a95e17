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

# velkaro_test_base(): what every test program of a build shares, made once. Natively: the
# precompiled GoogleTest headers, whose parsing took longer than most test files themselves. On
# Windows: the programs' entry point (mingw-w64's GCC loses the system-header status of code in
# a precompiled header and warns about library internals inlined into the tests, so the Windows
# tests parse GoogleTest themselves).
function(velkaro_test_base)
    if(WIN32)
        add_library(velkaro_test_base OBJECT ${CMAKE_SOURCE_DIR}/tests/win/test_main.cpp)
        target_link_libraries(velkaro_test_base PUBLIC velkaro_win gtest gmock)
    else()
        add_library(velkaro_test_base OBJECT ${CMAKE_SOURCE_DIR}/tests/test_base.cpp)
        target_link_libraries(velkaro_test_base PUBLIC velkaro_core gtest gmock)
        target_precompile_headers(velkaro_test_base PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_include_directories(velkaro_test_base PUBLIC ${CMAKE_SOURCE_DIR}/tests)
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
    target_precompile_headers(${name} REUSE_FROM velkaro_test_base)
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
    # gtest's main is ours (tests/win/test_main.cpp), compiled once in velkaro_test_base.
    target_link_libraries(${name} PRIVATE velkaro_test_base velkaro_win gtest gmock ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    if(NOT MSVC)
        # Plain main, not wmain.
        target_link_options(${name} PRIVATE -mconsole)
    endif()
    if(T_WRAPPER)
        add_test(NAME win.${name} COMMAND ${T_WRAPPER} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>
                 --gtest_color=no)
    else()
        add_test(NAME win.${name} COMMAND ${name} --gtest_color=no)
    endif()
    # The Windows programs run one after the other and take far longer than the native cases:
    # started first, they have the short native cases run beside them instead of before them.
    set_tests_properties(win.${name} PROPERTIES RESOURCE_LOCK desktop TIMEOUT ${T_TIMEOUT} COST ${T_TIMEOUT}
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

# velkaro_gallery(name SOURCE file [RESOURCES]): a window of pictures for looking at, built on
# request only (cmake --build ... --target name), never by the tests.
function(velkaro_gallery name)
    cmake_parse_arguments(G "RESOURCES" "SOURCE" "" ${ARGN})
    if(NOT WIN32)
        return()
    endif()
    add_executable(${name} EXCLUDE_FROM_ALL ${G_SOURCE})
    target_link_libraries(${name} PRIVATE velkaro_win)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    if(G_RESOURCES)
        velkaro_add_resources(${name})
    endif()
    if(NOT MSVC)
        target_link_options(${name} PRIVATE -mconsole)
    endif()
endfunction()
