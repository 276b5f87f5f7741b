#include "widgets/kit/controls/Button_PriceOrFree.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>

#include <algorithm>

Button_PriceOrFree::Button_PriceOrFree(QWidget *parent) : QLabel(parent)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 3);
    m_grid->setColumnStretch(1, 0);
    m_grid->setColumnStretch(2, 1);
    m_grid->setColumnStretch(3, 0);
    // Both parts are made here, styled once: a badge whose price changes
    // only shows or hides the icon and sets its text.
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);  // the price the server gives
    m_text->setStyleSheet("color: rgb(255,255,255);font:12px;");
    m_grid->addWidget(m_text, 0, 2, Qt::AlignCenter);
    m_icon = new QWidget(this);
    m_icon->setStyleSheet(
        QString(".QWidget{background-image:url(%1);}").arg(":images/voqvr/item/v1_160707/ic_bonus_point.png"));
    m_icon->setFixedSize(11, 11);
    m_icon->hide();
    m_grid->addWidget(m_icon, 0, 1);
}

void Button_PriceOrFree::setPrice(int points, double radius)
{
    const QString corner = QString::number(radius);
    if (points > 0) {
        SetSheet(QString(".Button_PriceOrFree{background: rgb(255,126,0);border:1px solid rgb(255,126,0);"
                         "border-radius: %1px;}")
                     .arg(corner));
        const QString digits = QString::number(points);
        m_text->setText(digits);
        m_grid->setColumnMinimumWidth(3, 0);
        m_icon->show();
        setFixedSize(std::max(7 * int(digits.size()) + 24, 40), 20);
        return;
    }
    SetSheet(QString(".Button_PriceOrFree{background: rgb(23,148,241);border:1px solid rgb(23,148,241);"
                     "border-radius: %1px;}")
                 .arg(corner));
    m_text->setText(QString::fromUtf8("免费"));
    m_grid->setColumnMinimumWidth(3, 3);
    m_icon->hide();
    setFixedSize(40, 20);
}

void Button_PriceOrFree::SetSheet(const QString &sheet)
{
    // Setting a style sheet styles the badge and its parts again, even when
    // it is the one it has.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

#include "moc_Button_PriceOrFree.cpp"
