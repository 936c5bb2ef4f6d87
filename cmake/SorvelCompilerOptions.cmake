# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Warnings for every target of the project, and the sanitizer build.
add_library(sorvel_options INTERFACE)
target_compile_options(sorvel_options INTERFACE -Wall -Wextra -Wpedantic)
target_include_directories(sorvel_options INTERFACE ${PROJECT_SOURCE_DIR})

if(SORVEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
