#pragma once

#include "library/scenes/FormSceneItemDetailBase.h"

class My_button;
class QGridLayout;
class QLabel;

// The earlier wide detail popup of a VR scene (key "FormSceneItemDetail"):
// the cached cover on the left, name, style, space and size on the right and
// the download / open button. It makes no request of its own and never
// fetches a picture.
class FormSceneItemDetail : public FormSceneItemDetailBase
{
    Q_OBJECT

public:
    enum { PopupWidth = 1025, PopupHeight = 506 };

    explicit FormSceneItemDetail(QWidget *parent);

    QLabel *Picture() const { return m_picture; }
    QLabel *NameLabel() const { return m_name; }
    QLabel *StyleLabel() const { return m_style; }
    QLabel *SpaceLabel() const { return m_space; }
    QLabel *SizeLabel() const { return m_size; }
    QLabel *DetailLabel() const { return m_detail; }
    My_button *PrevButton() const { return m_prev; }
    My_button *NextButton() const { return m_next; }

protected:
    void ShowScene(const Json::Value &scene) override;

private:

    QGridLayout *m_mainGrid = nullptr;
    QGridLayout *m_infoGrid = nullptr;
    My_button *m_close = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_style = nullptr;
    QLabel *m_space = nullptr;
    QLabel *m_size = nullptr;
    QLabel *m_detail = nullptr;
    My_button *m_prev = nullptr;
    My_button *m_next = nullptr;
    My_button *m_operation = nullptr;
    int m_width = PopupWidth;
    int m_height = PopupHeight;
};
