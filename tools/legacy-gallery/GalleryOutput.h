#pragma once
// What the gallery's entries print for tools/legacy-road.sh, and the small
// widgets several entries share.
#include <QString>

class QLabel;
class QWidget;

namespace gallery {

// Prints the line and a line end to standard output as GBK, at once.
void Print(const QString &line);
// Prints "className|what".
void Print(const QString &className, const QString &what);
// Answers every message box of the kit by showing a real box, after printing
// it as "box|title|text".
void PrintBoxes();
// A word-wrapping label.
QLabel *WrappedText(const QString &text, QWidget *parent);

}  // namespace gallery
