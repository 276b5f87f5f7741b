#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small file helpers of the tests that work on real folders.

// Writes the bytes to path (replacing it), making the folders above it; fails
// the running test when the file cannot be opened.
void WriteBytes(const QString &path, const QByteArray &content);
// The whole file, or empty when it cannot be read.
QByteArray ReadBytes(const QString &path);
// Every path below root (relative, sorted by name), links included, not followed.
QStringList TreeOf(const QString &root);
