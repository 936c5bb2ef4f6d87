# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The plain spectrum loop that the spectrum tests and the benchmarks compare with. Included by
# tests/ and bench/, whichever comes first defines it; it is never part of the program.
if(NOT TARGET sorvel_spectrum_reference)
    add_library(sorvel_spectrum_reference STATIC ${CMAKE_CURRENT_LIST_DIR}/SpectrumReference.cpp)
    target_link_libraries(sorvel_spectrum_reference PUBLIC sorvel_options)
    # Every product is rounded on its own, as the spectrum's arithmetic requires.
    target_compile_options(sorvel_spectrum_reference PRIVATE -ffp-contract=off)
endif()
