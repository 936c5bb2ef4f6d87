// Copyright (C) 2026 The Sorvel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/qt/IconFile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

// Takes the format from the lower-cased suffix, so "A.PNG" is read as "png"; a picture that cannot
// be read gives a null image and an empty icon.
QImage AfxLoadImageFile(const QString& path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon AfxLoadIconFile(const QString& path)
{
    const QImage image = AfxLoadImageFile(path);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}
