#pragma once

#include <QString>

class QLabel;
class QWidget;

// What a label or a tool tip puts on the screen, read the way Qt reads it:
// as markup when its text format says so (for AutoText and every tool tip,
// when Qt::mightBeRichText finds a tag), else as plain text.
struct DrawnText
{
    bool rich = false;  // read as markup
    QString text;       // the characters drawn
    int images = 0;     // pictures drawn in the text
    int anchors = 0;    // links
    int headings = 0;   // heading paragraphs

    // No picture, link or heading came of markup (our own colours and
    // underlines around escaped text are allowed).
    bool NoMarkupEffects() const { return images == 0 && anchors == 0 && headings == 0; }
};

DrawnText DrawnLabel(const QLabel *label);
DrawnText DrawnToolTip(const QString &toolTip);
DrawnText DrawnAs(const QString &text, bool rich);

// Pixels that are clearly red (a red heading drawn by markup) in the
// label's text drawn whole: a label of the same text, format and style sheet
// at its own size, as grab() paints it (the label itself may be cut short or
// hidden).
int RedPixels(const QLabel *label);
