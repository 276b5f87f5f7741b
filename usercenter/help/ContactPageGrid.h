#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

// The captions and values of the contact rows (hotline, hours, ...).
inline constexpr char kContactCaptionStyle[] = "color:rgb(102,102,102);font:16px;";
inline constexpr char kContactValueStyle[] = "color:rgb(68,68,68);font:16px;";

// The page grid that the help centre and the renewal page share: on a light
// grey ground, rows of a caption and its value, 20 px apart, below a top
// margin and after a left one; the captions' column is 75 px wide, 35 px lie
// between it and the values', and the rest of the room goes below and to
// the right.
class ContactPageGrid
{
public:
    // Lays the page out (its ground and its grid): top and left are the margins.
    ContactPageGrid(QWidget *page, int top, int left);

    // Row n (from 0): its caption, and its value when given (aligned as asked).
    QLabel *AddRow(int n, const QString &caption, QWidget *value = nullptr, Qt::Alignment alignment = Qt::Alignment());
    // A value of the rows' look, a child of the page, its text plain.
    QLabel *Value(const QString &text) const;

private:
    QWidget *m_page = nullptr;
    QGridLayout *m_grid = nullptr;
};
