#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "data/transfers/loops/UtilityLoopDownloader.h"

#include <json/value.h>

class My_button;
class QLabel;

// What the scene detail popups (key "FormSceneItemDetail") share whatever
// their look: the popup key and its "/ReadOnly/" prefix, the scene JSON's
// common fields, the download / open button and its pictures, the close
// signal and, for the forms that fetch one, the head picture and the detail
// link. Each form builds its own widgets and shows the rest of the scene.
class FormSceneItemDetailBase : public QWidget
{
    Q_OBJECT

public:
    int SceneId() const { return m_sceneId; }
    bool IsLoaded() const { return m_loaded; }
    bool IsReadOnly() const { return m_readOnly; }
    QString PackageUrl() const { return m_packageUrl; }
    // The picture file last given to the picture label (ShowPictureFile).
    QString ShownPicture() const { return m_shownPicture; }
    // The picture file the operation button shows (for the read-only look).
    QString OperationPicture() const { return m_operationPicture; }
    My_button *OperationButton() const { return m_operation; }
    My_button *CloseButton() const { return m_close; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_operation_clicked();
    void Slot_ItemDownloadFinished(int _id, bool _is_result_ok);

protected:
    // The operation button's pictures: to download, to open, and read-only.
    struct OperationPictures
    {
        const char *download;
        const char *open;
        const char *readOnly;
    };

    FormSceneItemDetailBase(QWidget *parent, const OperationPictures &pictures);

    // What the two earlier forms draw alike: the operation pictures, the
    // picture shown while nothing is, the captions of the rows (name, style,
    // space, size, detail), a caption, a value label for a server's text and
    // the hidden arrows.
    static OperationPictures EarlierPictures();
    static const char *PlaceholderPicture();
    static QStringList EarlierCaptions();
    static QLabel *NewCaption(QWidget *parent, const QString &text, const char *style);
    static QLabel *NewValue(QWidget *parent, const QString &text, const char *style);
    static My_button *NewHiddenArrow(QWidget *parent, const char *picture);

    // Takes the form's close and operation buttons and its name label once
    // they are built, shows the download picture and connects what every
    // form connects.
    void SetCommonParts(My_button *close, My_button *operation, QLabel *name);
    // Empties the shown scene; the form's own fields through ClearScene().
    void Reset();
    void SetOperationPicture(const QString &path);
    // Asks the cache whether the scene is loaded and shows open or download.
    void ShowLoadedState();
    static QStringList StyleNames(const Json::Value &scene);

    // The picture label of the two earlier forms, the box its pictures fill
    // and the labels of the scene's values (name, style, space, size): what
    // their ShowPictureFile and ClearScene use.
    void SetEarlierParts(QLabel *picture, const QSize &pictureBox, const QList<QLabel *> &values);
    // A picture file in the picture label, read and decoded off the GUI
    // thread and fitted inside its box; `orElse` instead (when given) if it
    // is not there or is no picture.
    void ShowPictureFile(const QString &path, const QString &orElse = QString());
    // What Reset() empties of the form's own: by default the earlier forms'
    // placeholder picture and value labels.
    virtual void ClearScene();
    // Shows the rest of a parsed scene; the name and id are already taken.
    virtual void ShowScene(const Json::Value &scene) = 0;

    // The head picture, for the forms that fetch one: the large picture when
    // the cache holds it, else the cover at once and the large one later.
    void ShowHeadPicture(const QString &coverUrl, const QString &largeUrl);
    void LoadHeadPicture(const QString &url);
    void FetchHeadPicture(const QString &url, const QString &path);
    virtual void ShowHeadPictureFile(const QString &) {}
    QString DetailUrl() const { return m_detailUrl; }
    QString ExpectedHeadPicture() const { return m_expectedHeadPic; }
    bool HasHeadPictureDownloader() const { return m_headLoader != nullptr; }

protected slots:
    void Slot_head_pic_loaded(QString _head_pic);
    void slot_detail_url_clicked();

protected:
    int m_sceneId = 0;
    QString m_sceneName;  // the record's, whole (the label shows it cut)
    bool m_loaded = false;
    bool m_readOnly = false;
    QString m_packageUrl;
    QString m_detailUrl;
    QString m_coverUrl;
    QString m_largeUrl;

private:
    QLabel *m_pictureLabel = nullptr;
    QSize m_pictureBox;
    QList<QLabel *> m_valueLabels;
    QString m_shownPicture;
    OperationPictures m_pictures;
    My_button *m_close = nullptr;
    My_button *m_operation = nullptr;
    QLabel *m_nameLabel = nullptr;
    QString m_keyName = QStringLiteral("FormSceneItemDetail");
    QString m_operationPicture;
    QString m_expectedHeadPic;
    // Counts the head picture's looks: an answer of an earlier one is dropped.
    int m_headLook = 0;
    QPointer<UtilityLoopDownloader> m_headLoader;
};
