#pragma once

#include <QWidget>

class C_TextButton_A;
class QGridLayout;

// The small popup under the model keyword searcher: the number of models
// found as an underlined link that switches to the model results (page 312).
// The texture link (page 313) exists but is hidden once counts are shown.
class SearchResultList : public QWidget
{
    Q_OBJECT

public:
    enum { ModelResultsPage = 312, TextureResultsPage = 313 };

    explicit SearchResultList(QWidget *owner);

    // "<u>N 个模型</u>"; the texture count is not shown.
    void ShowCounts(int modelCount, int textureCount);

    C_TextButton_A *ModelLink() const { return m_modelLink; }
    C_TextButton_A *TextureLink() const { return m_textureLink; }

signals:
    void signal_click_btn_search_result(int pageId);

public slots:
    void Slot_click_btn_model_result();
    void Slot_click_btn_texture_result();

private:
    QGridLayout *m_grid = nullptr;
    C_TextButton_A *m_modelLink = nullptr;
    C_TextButton_A *m_textureLink = nullptr;
    QWidget *m_owner = nullptr;
};
