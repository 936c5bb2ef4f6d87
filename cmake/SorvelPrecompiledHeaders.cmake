# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Precompiled headers: the standard library's, Qt's for the layer's window side, GoogleTest's for
# the tests. On in the sanitizer build, whose compile they shorten most; off in the release
# build, so that a file that forgets an include still fails to compile there.
option(SORVEL_PRECOMPILE_HEADERS "Precompile the standard, Qt and GoogleTest headers"
    ${SORVEL_SANITIZE})

set(SORVEL_PCH_STANDARD
    <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstring> <functional> <map>
    <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <thread> <utility>
    <vector>)
set(SORVEL_PCH_QT <QApplication> <QImage> <QObject> <QPainter> <QString> <QWidget>)
set(SORVEL_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# The product's libraries of many files, each with a header of its own (their flags differ).
function(sorvel_precompile_product_headers)
    if(NOT SORVEL_PRECOMPILE_HEADERS)
        return()
    endif()
    foreach(target sorvel_framework_core sorvel_document sorvel_plot sorvel_view sorvel_app)
        if(TARGET ${target})
            target_precompile_headers(${target} PRIVATE ${SORVEL_PCH_STANDARD})
        endif()
    endforeach()
    if(TARGET sorvel_framework)
        target_precompile_headers(sorvel_framework PRIVATE ${SORVEL_PCH_STANDARD} ${SORVEL_PCH_QT})
    endif()
endfunction()

# The tests share two headers, made once each for a program of their kind with their flags
# (tests/support/PchHost.cpp): one with Qt for the window tests, one without for the others.
# A header is used only where the flags and macros it was made with are the same: see -fPIC
# below, and Qt Test's QT_TESTCASE_BUILDDIR and
# QT_TESTCASE_SOURCEDIR (a folder per test folder, which no test uses) are undefined.
# Called at the end of tests/CMakeLists.txt, where Qt Test and GoogleTest are found.
function(sorvel_precompile_test_headers)
    if(NOT SORVEL_PRECOMPILE_HEADERS)
        return()
    endif()
    get_property(gui_tests GLOBAL PROPERTY SORVEL_GUI_TEST_TARGETS)
    get_property(plain_tests GLOBAL PROPERTY SORVEL_PLAIN_TEST_TARGETS)
    add_executable(sorvel_gui_test_pch ${PROJECT_SOURCE_DIR}/tests/support/PchHost.cpp)
    target_link_libraries(sorvel_gui_test_pch PRIVATE sorvel_options GTest::gtest GTest::gmock
        Qt6::Test Qt6::Widgets Qt6::PrintSupport)
    target_precompile_headers(sorvel_gui_test_pch
        PRIVATE ${SORVEL_PCH_STANDARD} ${SORVEL_PCH_QT} ${SORVEL_PCH_TEST})
    add_executable(sorvel_plain_test_pch ${PROJECT_SOURCE_DIR}/tests/support/PchHost.cpp)
    target_link_libraries(sorvel_plain_test_pch PRIVATE sorvel_options GTest::gtest GTest::gmock)
    target_precompile_headers(sorvel_plain_test_pch
        PRIVATE ${SORVEL_PCH_STANDARD} ${SORVEL_PCH_TEST})
    foreach(target sorvel_gui_test_pch ${gui_tests})
        target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
    endforeach()
    sorvel_light_test_build(sorvel_gui_test_pch)
    sorvel_light_test_build(sorvel_plain_test_pch)
    # Qt asks its users for -fPIC, which reaches some tests without a window too (through the
    # application's library): all of them get it, and are position-independent executables.
    foreach(target sorvel_gui_test_pch sorvel_plain_test_pch ${gui_tests} ${plain_tests})
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        target_compile_options(${target} PRIVATE -fPIC)
    endforeach()
    foreach(target IN LISTS gui_tests)
        target_precompile_headers(${target} REUSE_FROM sorvel_gui_test_pch)
    endforeach()
    foreach(target IN LISTS plain_tests)
        target_precompile_headers(${target} REUSE_FROM sorvel_plain_test_pch)
    endforeach()
endfunction()
