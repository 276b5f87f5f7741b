#pragma once

#include "library/materials/FormMatItemDetail.h"

// The dark, translucent detail popup of the brand page (popup key
// "FormMatItemDetailAlpha"): the detail request gives the category, brand,
// size, link and picture; the brand's own number of the material gives the
// name, number, style, price and the brand's story, which the next button
// shows in place of the values. For the brand of id 6 the picture is tiled.
class FormMatItemDetailAlpha : public FormMatItemDetail
{
    Q_OBJECT

public:
    explicit FormMatItemDetailAlpha(QWidget *parent);

    int NumberId() const { return m_numberId; }
    QWidget *InfoPanel() const { return m_infoPanel; }
    QLabel *StoryLabel() const { return m_story; }
    My_button *NextButton() const { return m_next; }
    QString ExpectedPicture() const { return m_expectedPicture; }

public slots:
    void Slot_btn_pic_next_clicked();

protected:
    void Reset() override;
    void FillFromDetail(const QMap<QString, QString> &detail, bool ok, const Json::Value &card) override;
    bool IsBlankValue(const QString &value) const override;
    bool AcceptsDeliveredPicture(const QString &path) const override;
    void ShowPictureFile(const QString &path) override;

private:
    QLabel *m_story = nullptr;
    int m_numberId = 0;
};
