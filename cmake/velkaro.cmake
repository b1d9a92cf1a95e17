# Small helpers that let each subsystem folder list its own sources and tests.

# The library of the folder that calls: velkaro_src_<folder> (Windows build), made on first use.
# Its links to the layers below are added by velkaro_link_layers (cmake/layers.cmake) once every
# folder has its library.
function(velkaro_folder_library out)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(target velkaro_src_${folder})
    if(NOT TARGET ${target})
        add_library(${target} STATIC)
        target_link_libraries(${target} PUBLIC velkaro_core velkaro_system)
        # Every Win32 source begins with the system's headers: parsed once, not once per file
        # (winsock2.h has to come before windows.h wherever both are used).
        if(folder STREQUAL "win")
            target_precompile_headers(${target} PRIVATE <winsock2.h> <windows.h>)
        else()
            target_precompile_headers(${target} REUSE_FROM velkaro_src_win)
        endif()
        # The program's own code carries line tables: the release keeps them in a separate file,
        # from which a crash address is read back as function, file and line.
        if(NOT MSVC)
            target_compile_options(${target} PRIVATE -g1)
        endif()
    endif()
    set(${out} ${target} PARENT_SCOPE)
endfunction()

# velkaro_core_sources(file...): portable sources, built in both builds: natively into
# velkaro_core, for Windows into the folder's library (without the system's headers).
function(velkaro_core_sources)
    list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    if(WIN32)
        velkaro_folder_library(target)
        target_sources(${target} PRIVATE ${ARGN})
        set_source_files_properties(${ARGN} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    else()
        target_sources(velkaro_core PRIVATE ${ARGN})
    endif()
endfunction()

# velkaro_win_sources(file...): Win32 sources, built only for Windows, into the folder's library.
function(velkaro_win_sources)
    if(WIN32)
        list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
        velkaro_folder_library(target)
        target_sources(${target} PRIVATE ${ARGN})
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
