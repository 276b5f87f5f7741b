#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;

// The greeting pill in the news window's title bar: "您好 , [ nick ]" in white
// on a rounded picture that grows with the text.
class Welcome_Nick : public QWidget
{
    Q_OBJECT
public:
    explicit Welcome_Nick(QWidget *parent);

    // A nick longer than six characters shows its first five and "...".
    void SetNick(const QString &nick);
    QString Text() const;
    QWidget *Pill() const { return m_pill; }

private:
    QGridLayout *m_outer = nullptr;
    QGridLayout *m_inner = nullptr;
    QWidget *m_pill = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_middle = nullptr;
    QWidget *m_right = nullptr;
    QLabel *m_label = nullptr;
};
