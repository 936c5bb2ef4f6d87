// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the spectrum's computed values are judged against their error bounds, as a type that the
// evaluations of analysis/FastSpectrumSteps.h and analysis/QuickSinCosSteps.h take as a
// template argument. The program passes SpectrumValuesAsComputed, which leaves every value as
// it is and compiles to nothing. A test passes a type of its own with the same three members
// (kMovesValues true) to move the values by their bounds, and so show that the bounds are needed;
// that type and its instantiations exist only in the test.
struct SpectrumValuesAsComputed
{
    // Whether the seam moves values at all. When false, as here, neither function below is
    // called, and the four-lane sine and cosine (which takes no seam) may run; a seam that moves
    // values has them evaluated lane by lane.
    static constexpr bool kMovesValues = false;

    // The fast value of a bin as it is judged against the integers: f, whose error bound is
    // bound.
    double FastValue(double f, double /*bound*/) const { return f; }

    // The quick sine's or cosine's value *pHi + *pLo, whose relative error bound is
    // relativeBound, as it is judged against the doubles around it; *pHi stays the nearest
    // double to the sum.
    void QuickValue(double* /*pHi*/, double* /*pLo*/, double /*relativeBound*/) const { }
};
