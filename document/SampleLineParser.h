// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Line values above this (or below 0) are stored as 0.
constexpr std::uint16_t kMaxSampleValue = 2000;

// How a line's text stands to the sample it gave.
enum class LineFlaw : unsigned char {
    None, // an integer from 0 to kMaxSampleValue, with nothing but blanks before or after it
    NotInteger, // no integer from 0 to kMaxSampleValue at its start, so the line gave 0
    Trailing, // more than blanks after its integer ("12.7", "512,3"), which gave the sample
};

// Turns the bytes of a sample stream, fed one at a time, into samples: the one rule for the
// lines of a file and of a live source.
//
// Lines end at LF, CR LF or a lone CR; a line break at the very end adds no line, and an empty
// stream gives none. A UTF-8 byte-order mark at the very start is skipped; a partial mark (EF,
// or EF BB, then something else) is text of the first line. Every line gives exactly one
// sample, its leading integer as atoi reads it in the C locale: blanks (space, tab, VT, FF)
// skipped, an optional sign, then decimal digits up to the first other byte; no digits give 0,
// and a NUL ends the line's text. A value outside 0..kMaxSampleValue (a value beyond the 32-bit
// range included) gives 0.
//
// Each line's flaw (LastFlaw) says whether its sample is all its text said: a line with no
// such integer (empty or blank, "-300", "2500", "abc", "+") is NotInteger; one with more than
// blanks after a good integer ("12.7", "1e3", "0.001,512", "7 8", "12" and a NUL) is Trailing.
// "-0", "+5", leading zeros and blanks around the integer are clean.
//
// The parser holds no text: a line of any length costs a few bytes of state. It is all in this
// header, and the path of a line's digits is small enough to be inlined into a reader's loop,
// which then keeps that state in registers.
class CSampleLineParser
{
public:
    // Takes the next byte; true when it ended a line, whose sample is then in *pSample. A CR
    // ends its line at once, so a LF after it is taken without a line of its own.
    bool Feed(unsigned char c, std::uint16_t* pSample)
    {
        // One test on the common path: the start's mark and a CR's LF are the rare cases.
        if (m_bLook && LookedAt(c)) [[unlikely]]
            return false;
        if (c == kLineFeed || c == kCarriageReturn) {
            m_bLook = c == kCarriageReturn;
            *pSample = TakeLine();
            return true;
        }
        FeedText(c);
        return false;
    }

    // The end of the stream: true when an unfinished last line gives a sample, in *pSample.
    // The parser then starts afresh, as at the start of a new stream.
    bool Finish(std::uint16_t* pSample)
    {
        if (m_nMarkMatched > 0)
            FeedMark(kLineFeed); // the partial mark is the last line's text
        const bool bLine = m_phase != Phase::Empty;
        if (bLine)
            *pSample = TakeLine();
        const LineFlaw flaw = m_lastFlaw;
        Reset();
        m_lastFlaw = flaw;
        return bLine;
    }

    // Starts afresh: the next byte is the first of a new stream (its mark is skipped again).
    void Reset() { *this = CSampleLineParser(); }
    // Starts afresh at the start of a line inside a stream: no mark is looked for.
    void ResetMidStream()
    {
        Reset();
        m_bLook = false;
        m_nMarkMatched = -1;
    }

    // The flaw of the line whose sample Feed or Finish gave last; None before the first.
    LineFlaw LastFlaw() const { return m_lastFlaw; }

    // Whether a line has begun that is not finished yet (one Finish would give): false right
    // after a line break, and after the LF that finishes a CR LF.
    bool InLine() const { return m_phase != Phase::Empty || m_nMarkMatched > 0; }

private:
    // Where the line's text is. The value is settled as soon as it can be: a line whose text
    // can give no other value goes to Rest, with 0 for a value out of range (above the limit,
    // or negative and not zero) or no digits at all, and its flaw in m_restFlaw.
    enum class Phase : unsigned char {
        Empty, // no byte yet
        Leading, // blanks so far
        Plus, // a '+' after the blanks, no digit yet
        Digits, // digits after an optional '+'
        Minus, // a '-' after the blanks, no digit yet
        NegativeZeros, // '-' and zeros so far: 0 unless another digit comes
        TrailingBlanks, // blanks after the integer
        Rest, // the value is settled; the rest of the line is skipped
    };
    static constexpr unsigned char kLineFeed = 10;
    static constexpr unsigned char kCarriageReturn = 13;

    // At the start or after a CR: true when c was taken as part of the byte-order mark or as
    // the LF of a CR LF.
    bool LookedAt(unsigned char c)
    {
        m_bLook = false;
        if (m_nMarkMatched >= 0)
            return FeedMark(c);
        return c == kLineFeed;
    }

    // While the start is being matched against the byte-order mark: true when c was taken as
    // part of it. A byte that breaks the match makes the bytes matched so far the first line's
    // text, and is then read as a byte of that line.
    bool FeedMark(unsigned char c)
    {
        static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
        if (c == kMark[m_nMarkMatched]) {
            if (++m_nMarkMatched == static_cast<int>(sizeof kMark))
                m_nMarkMatched = -1;
            else
                m_bLook = true;
            return true;
        }
        // The partial mark is text that gives no digits.
        if (m_nMarkMatched > 0)
            Settle(LineFlaw::NotInteger);
        m_nMarkMatched = -1;
        return false;
    }

    static bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

    void FeedText(unsigned char c)
    {
        const bool bDigit = c >= '0' && c <= '9';
        // The common byte first: a digit of a number. The rest is kept apart, so that this
        // part stays small enough to be inlined into a reader's loop.
        if (bDigit && (m_phase == Phase::Digits || m_phase == Phase::Empty)) [[likely]] {
            AddDigit(c);
            return;
        }
        FeedOtherText(c, bDigit);
    }

    void FeedOtherText(unsigned char c, bool bDigit)
    {
        switch (m_phase) {
        case Phase::Empty:
        case Phase::Leading:
            if (IsBlank(c))
                m_phase = Phase::Leading;
            else if (c == '+')
                m_phase = Phase::Plus;
            else if (c == '-')
                m_phase = Phase::Minus;
            else if (bDigit)
                AddDigit(c);
            else
                Settle(LineFlaw::NotInteger); // a NUL too: it ends the line's text
            return;
        case Phase::Plus:
            if (bDigit)
                AddDigit(c);
            else
                Settle(LineFlaw::NotInteger);
            return;
        case Phase::Digits:
            if (bDigit)
                AddDigit(c);
            else
                AfterInteger(c);
            return;
        case Phase::Minus:
            // A nonzero digit makes the value negative, which gives 0 like no digits.
            if (c == '0')
                m_phase = Phase::NegativeZeros;
            else
                Settle(LineFlaw::NotInteger);
            return;
        case Phase::NegativeZeros:
            if (bDigit && c != '0')
                Settle(LineFlaw::NotInteger);
            else if (!bDigit)
                AfterInteger(c);
            return;
        case Phase::TrailingBlanks:
            AfterInteger(c);
            return;
        case Phase::Rest:
            return;
        }
    }

    // A byte after the line's integer: blanks keep the line clean, anything else is more text.
    void AfterInteger(unsigned char c)
    {
        if (IsBlank(c))
            m_phase = Phase::TrailingBlanks;
        else
            Settle(LineFlaw::Trailing);
    }

    // The value stays as it is (0 for NotInteger) and the rest of the line is skipped.
    void Settle(LineFlaw flaw)
    {
        if (flaw == LineFlaw::NotInteger)
            m_nMagnitude = 0;
        m_restFlaw = flaw;
        m_phase = Phase::Rest;
    }

    void AddDigit(unsigned char c)
    {
        // Past the limit the value is out of range whatever digits follow, so the magnitude
        // never grows past it: leading zeros still count, and a thousand digits cannot overflow.
        m_nMagnitude = m_nMagnitude * 10 + static_cast<unsigned>(c - '0');
        m_phase = Phase::Digits;
        if (m_nMagnitude > kMaxSampleValue)
            Settle(LineFlaw::NotInteger);
    }

    // The flaw of a line that ends in another phase than Digits.
    LineFlaw FlawOfUnusualLine() const
    {
        switch (m_phase) {
        case Phase::Digits:
        case Phase::NegativeZeros:
        case Phase::TrailingBlanks:
            return LineFlaw::None;
        case Phase::Rest:
            return m_restFlaw;
        case Phase::Empty:
        case Phase::Leading:
        case Phase::Plus:
        case Phase::Minus:
            break;
        }
        return LineFlaw::NotInteger;
    }

    // The finished line's sample; the next line starts empty.
    std::uint16_t TakeLine()
    {
        const auto sample = static_cast<std::uint16_t>(m_nMagnitude);
        // A line of digits alone is the common case.
        m_lastFlaw = m_phase == Phase::Digits ? LineFlaw::None : FlawOfUnusualLine();
        m_phase = Phase::Empty;
        m_nMagnitude = 0;
        return sample;
    }

    // Whether the next byte may be part of the mark or the LF of a CR LF.
    bool m_bLook = true;
    // Bytes of the mark matched so far, or -1 once the start is past.
    int m_nMarkMatched = 0;
    Phase m_phase = Phase::Empty;
    // The flaw of the line in Rest, and of the line taken last.
    LineFlaw m_restFlaw = LineFlaw::None;
    LineFlaw m_lastFlaw = LineFlaw::None;
    unsigned m_nMagnitude = 0;
};
