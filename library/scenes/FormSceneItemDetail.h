#pragma once

#include <QString>
#include <QWidget>

class My_button;
class QGridLayout;
class QLabel;

// The earlier wide detail popup of a VR scene (key "FormSceneItemDetail"):
// the cached cover on the left, name, style, space and size on the right and
// the download / open button. It makes no request of its own and never
// fetches a picture.
class FormSceneItemDetail : public QWidget
{
    Q_OBJECT

public:
    enum { PopupWidth = 1025, PopupHeight = 506 };

    explicit FormSceneItemDetail(QWidget *parent);

    int SceneId() const { return m_sceneId; }
    bool IsLoaded() const { return m_loaded; }
    bool IsReadOnly() const { return m_readOnly; }
    QString PackageUrl() const { return m_packageUrl; }
    QString ShownPicture() const { return m_shownPicture; }
    QString OperationPicture() const { return m_operationPicture; }
    QLabel *Picture() const { return m_picture; }
    QLabel *NameLabel() const { return m_name; }
    QLabel *StyleLabel() const { return m_style; }
    QLabel *SpaceLabel() const { return m_space; }
    QLabel *SizeLabel() const { return m_size; }
    QLabel *DetailLabel() const { return m_detail; }
    My_button *OperationButton() const { return m_operation; }
    My_button *CloseButton() const { return m_close; }
    My_button *PrevButton() const { return m_prev; }
    My_button *NextButton() const { return m_next; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_operation_clicked();
    void Slot_ItemDownloadFinished(int _id, bool _is_result_ok);

private:
    void Reset();
    void ShowPictureFile(const QString &path);
    void SetOperationPicture(const QString &path);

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
    int m_sceneId = 0;
    bool m_loaded = false;
    bool m_readOnly = false;
    QString m_packageUrl;
    QString m_keyName = QStringLiteral("FormSceneItemDetail");
    QString m_shownPicture;
    QString m_operationPicture;
};
