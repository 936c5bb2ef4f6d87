# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Warnings for every target of the project, and the sanitizer build.
add_library(sorvel_options INTERFACE)
target_compile_options(sorvel_options INTERFACE -Wall -Wextra -Wpedantic)
target_include_directories(sorvel_options INTERFACE ${PROJECT_SOURCE_DIR})

# Line tables are all a sanitizer's report needs, and they build much faster than full debug
# information.
if(SORVEL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined -g1)
    add_link_options(-fsanitize=address,undefined)
endif()
