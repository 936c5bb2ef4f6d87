// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/SerialSettings.h"

#include "framework/core/TerminalRestore.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <termios.h>
#include <unistd.h>

namespace {

struct Speed
{
    unsigned long nBaud;
    speed_t code;
};

constexpr Speed kSpeeds[]
    = {{50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200}, {300, B300},
        {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600},
        {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
        {460800, B460800}, {500000, B500000}, {576000, B576000}, {921600, B921600},
        {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
        {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000}};

const Speed* FindSpeed(unsigned long nBaud)
{
    for (const Speed& speed : kSpeeds) {
        if (speed.nBaud == nBaud)
            return &speed;
    }
    return nullptr;
}

} // namespace

struct CSerialSettings::Saved
{
    termios settings;
    int nHolder = -1; // of TerminalRestore.h, which puts the settings back
};

bool IsSupportedBaud(unsigned long nBaud)
{
    return FindSpeed(nBaud) != nullptr;
}

std::string SupportedBaudsText()
{
    std::string text;
    for (const Speed& speed : kSpeeds)
        text += (text.empty() ? "" : " ") + std::to_string(speed.nBaud);
    return text;
}

CSerialSettings::CSerialSettings(int nFd, std::unique_ptr<Saved> pSaved)
    : m_nFd(nFd)
    , m_pSaved(std::move(pSaved))
{
}

std::unique_ptr<CSerialSettings> CSerialSettings::Apply(
    int nFd, unsigned long nBaud, std::string* pError)
{
    const Speed* pSpeed = FindSpeed(nBaud);
    if (!pSpeed) {
        *pError = std::to_string(nBaud) + " is not a serial port speed";
        return nullptr;
    }
    if (!::isatty(nFd)) {
        *pError = "it is not a terminal (serial port), so it has no speed to set";
        return nullptr;
    }
    auto pSaved = std::make_unique<Saved>();
    if (::tcgetattr(nFd, &pSaved->settings) != 0) {
        *pError = "its settings cannot be read: " + std::string(std::strerror(errno));
        return nullptr;
    }
    // Held before the change, so that no signal finds the port changed and not held.
    pSaved->nHolder = AfxHoldTerminalSettings(nFd, pSaved->settings);
    termios raw = pSaved->settings;
    ::cfmakeraw(&raw);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    raw.c_cflag |= CS8 | CREAD | CLOCAL;
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::cfsetispeed(&raw, pSpeed->code) != 0 || ::cfsetospeed(&raw, pSpeed->code) != 0
        || ::tcsetattr(nFd, TCSANOW, &raw) != 0) {
        *pError = "its speed cannot be set: " + std::string(std::strerror(errno));
        // tcsetattr succeeds when any one change is made: put back whatever it did make.
        Restore(nFd, *pSaved);
        return nullptr;
    }
    AfxTerminalSettingsMade(pSaved->nHolder, raw);
    return std::unique_ptr<CSerialSettings>(new CSerialSettings(nFd, std::move(pSaved)));
}

CSerialSettings::~CSerialSettings()
{
    Restore(m_nFd, *m_pSaved);
}

void CSerialSettings::Restore(int nFd, const Saved& saved)
{
    // Without a holder, nobody else knows this terminal: what it had when found goes back. A
    // port that went away takes its settings with it; there is nothing else to do then.
    if (saved.nHolder < 0)
        ::tcsetattr(nFd, TCSANOW, &saved.settings);
    else
        AfxReleaseTerminalSettings(saved.nHolder);
}
