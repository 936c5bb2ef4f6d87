// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

// Whether nBaud is one of the speeds a serial port can be set to (50 to 4000000 bits per
// second, the rates termios names).
bool IsSupportedBaud(unsigned long nBaud);
// Those speeds, slowest first, separated by spaces: "50 75 ... 4000000".
std::string SupportedBaudsText();

// A terminal set to raw 8N1 at a given speed: eight data bits, no parity, one stop bit, no
// flow control, no line editing or translation, the modem lines ignored, reads returning
// whatever bytes have come. The settings are put back when the object goes, which must be
// before the descriptor is closed, and also should INT, TERM or HUP end the program meanwhile:
// to what the port had before the program first touched it, or, while another object still
// holds the same port, to what that one set (TerminalRestore.h).
class CSerialSettings
{
public:
    // Sets the terminal nFd to raw 8N1 at nBaud. nullptr, with nothing changed and the reason
    // in *pError, when nFd is not a terminal, nBaud is not a supported speed, or the terminal
    // refuses the settings.
    static std::unique_ptr<CSerialSettings> Apply(
        int nFd, unsigned long nBaud, std::string* pError);
    ~CSerialSettings();
    CSerialSettings(const CSerialSettings&) = delete;
    CSerialSettings& operator=(const CSerialSettings&) = delete;

private:
    struct Saved;
    CSerialSettings(int nFd, std::unique_ptr<Saved> pSaved);
    static void Restore(int nFd, const Saved& saved);

    int m_nFd;
    std::unique_ptr<Saved> m_pSaved;
};
