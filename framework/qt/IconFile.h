// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Internal to the layer: pictures and icons from files, read in the format their suffix names.

#include <QIcon>
#include <QImage>
#include <QString>

// The picture in the file at path, in the format its suffix names; a null image when it cannot
// be read. Left to guess (or even told the format but allowed to guess), Qt first asks every
// image plugin whether it can read the file, which loads them all; a PNG or XPM read this way
// needs no plugin at all.
QImage AfxLoadImageFile(const QString& path);
// The same picture as an icon.
QIcon AfxLoadIconFile(const QString& path);
