#pragma once

#include <QByteArray>
#include <QString>

// Picture files as a person may choose them.

// A real PNG of width x height pixels, all black at one bit a pixel, written
// row by row: a picture of hundreds of megapixels in a few kilobytes, which a
// reader decoding it whole would need gigabytes for. False when it cannot be
// written.
bool WriteBlankPng(const QString &path, int width, int height);

// A PNG of width x height with varied pixels (it does not shrink to nothing),
// as its bytes.
QByteArray NoisyPng(int width, int height);
