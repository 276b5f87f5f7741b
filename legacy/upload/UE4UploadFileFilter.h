#pragma once

#include <QString>
#include <QStringList>

// The file types a path field or list of the UE4 upload tools takes: those its
// filter text names. A filter is a file dialog's filter ("UE4 Files
// (*.uasset)", "Image Files (*.jpg *.jpeg *.png *.bmp)", several joined by
// ";;"); only its "*.<suffix>" patterns inside the parentheses name a type,
// the words outside them name none.
namespace UE4UploadFileFilter {

// The suffixes the filter's patterns name, in order, without the "*.";
// patterns with another wildcard after the dot name none.
QStringList Suffixes(const QString &filter);

// Whether a file of this path is of a named type: its complete suffix (what
// follows the first dot of the file name) equals one of Suffixes(filter),
// case-sensitively. A name without a dot, or a filter without patterns,
// takes nothing.
bool Accepts(const QString &filter, const QString &path);

} // namespace UE4UploadFileFilter
