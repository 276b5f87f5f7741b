/*
 * Fits a field chooser into the inherited searcher's grid and resets it together with the search
 * text.
 */
#include "library/scenes/MainPageMatForBrand_Searcher.h"

#include "library/scenes/MainPageMatForBrand_Searcher_ComboBox.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"

#include <QGridLayout>
#include <QLabel>

MainPageMatForBrand_Searcher::MainPageMatForBrand_Searcher(QWidget *parent) : MainPageVRSceneLib_Searcher(parent)
{
    setFixedSize(238, 32);
    m_chooser = new MainPageMatForBrand_Searcher_ComboBox(this);
    // Both are taken out only to be added again at column 2, behind the chooser; removeWidget does
    // not delete them. They share one cell, hence the raise that keeps the button on top.
    m_grid->removeWidget(m_buttonFrame);
    m_grid->removeWidget(m_button);
    m_grid->addWidget(m_chooser, 0, 1);
    m_grid->addWidget(m_buttonFrame, 0, 2);
    m_grid->addWidget(m_button, 0, 2);
    m_button->raise();
}

QString MainPageMatForBrand_Searcher::FieldCode() const
{
    return m_chooser->FieldCode();
}

void MainPageMatForBrand_Searcher::ClearSearchKey()
{
    MainPageVRSceneLib_Searcher::ClearSearchKey();
    m_chooser->setCurrentIndex(0);
}
