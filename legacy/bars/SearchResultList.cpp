/*
 * Shows search counts in a popup and turns a click on a link into one signal that carries the page
 * id to open. Each link has its own slot, which merely picks the id, so a receiver needs a single
 * connection for both. The popup neither searches nor switches pages itself.
 */
#include "legacy/bars/SearchResultList.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QGridLayout>

SearchResultList::SearchResultList(QWidget *owner)
    : QWidget(owner, Qt::Popup)
    , m_owner(owner)
{
    // Ui_KeySearcher positions the popup with the same 250 x 20. A fixed size limits setGeometry,
    // so a change there alone would have no effect.
    setFixedSize(250, 20);
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 238, 238, 238, 0);
    ThisImageCommon::SetRoundedMask(this, 2);

    m_modelLink = new C_TextButton_A(this);
    m_textureLink = new C_TextButton_A(this);
    const QString linkStyle = "color:rgb(26,77,108);font:12px;";
    m_modelLink->setStyleSheet(linkStyle);
    m_textureLink->setStyleSheet(linkStyle);
    m_modelLink->setRichText(QStringLiteral("<u>0 个模型</u>"));
    m_textureLink->setRichText(QStringLiteral("<u>0 个贴图</u>"));

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowStretch(1, 1);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 18);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_modelLink, 0, 1, Qt::AlignVCenter);
    m_grid->addWidget(m_textureLink, 1, 1, Qt::AlignVCenter);

    connect(m_modelLink, &C_TextButton::clicked, this, &SearchResultList::Slot_click_btn_model_result);
    connect(m_textureLink, &C_TextButton::clicked, this, &SearchResultList::Slot_click_btn_texture_result);
}

void SearchResultList::ShowCounts(int modelCount, int)
{
    m_modelLink->setRichText(QStringLiteral("<u>%1 个模型</u>").arg(modelCount));
    // ShowCounts(7, 3) yields a link for 7 models and drops the 3. Nothing in this class shows the
    // texture link again afterwards.
    m_textureLink->hide();
}

void SearchResultList::Slot_click_btn_model_result()
{
    emit signal_click_btn_search_result(ModelResultsPage);
}

void SearchResultList::Slot_click_btn_texture_result()
{
    emit signal_click_btn_search_result(TextureResultsPage);
}
