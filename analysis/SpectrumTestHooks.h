// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Knobs that let the tests show the spectrum's error bounds are needed. They exist only in
// sorvel_analysis_test_hooks, the analysis library built again with SORVEL_TEST_HOOKS for the
// tests; sorvel_analysis, which the program links, has neither the functions nor the code they
// steer.

// Moves every fast value of ComputeFastMagnitudeSpectrum by factor times its error bound
// before the bin is checked against the integers (0 turns it off). A factor of +-1 must leave
// every truncation right; a factor of -10 must be seen to break some.
void SetFastSpectrumPerturbationForTesting(double factor);

// Moves every value TryQuickSinCos evaluates by factor times relativeBound, relative, before it
// is judged (0 turns it off; TryQuickSinCosFour then runs lane by lane). A factor of +-1 must
// leave every answer right; -8 must be seen to break some.
void SetQuickSinCosPerturbationForTesting(double factor);
