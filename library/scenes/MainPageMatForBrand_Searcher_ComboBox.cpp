/*
 * A two-item combo box whose current text is turned into the search field code.
 */
#include "library/scenes/MainPageMatForBrand_Searcher_ComboBox.h"

#include "app/helpers/ThisImageCommon.h"

#include <QLabel>
#include <QPixmap>

MainPageMatForBrand_Searcher_ComboBox::MainPageMatForBrand_Searcher_ComboBox(QWidget *parent) : QComboBox(parent)
{
    setFixedSize(75, 32);
    setStyleSheet("QComboBox{background-color: rgb(255,255,255);border:1px solid rgb(20,172,213);border-left:0px;"
                  "border-right:0px;padding:8px 10px;color: rgb(60,68,74);font:14px;}");
    addItem(QStringLiteral("花型"));
    addItem(QStringLiteral("版本"));
    m_line = new QLabel(this);
    m_line->setPixmap(ThisImageCommon::PixmapOf(QStringLiteral(":images/voqvr/main/v1/bg_line.png")));
    // From y = 1 and 30 high in a box of 32, the line leaves the 1px top and bottom borders
    // uncovered.
    m_line->setGeometry(0, 1, 1, 30);
}

QString MainPageMatForBrand_Searcher_ComboBox::FieldCode() const
{
    // Compares the text, so renaming the item above without this line would make it yield "2".
    return currentText() == QStringLiteral("版本") ? QStringLiteral("1") : QStringLiteral("2");
}
