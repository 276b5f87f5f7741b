#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <json/value.h>

#include "data/transfers/loops/UtilityLoopDownloader.h"

class Clickable_QLabel;
class My_button;
class QGridLayout;
class QLabel;

// The white detail popup of one material (popup key "FormMatItemDetail"),
// opened by the ordinary material cards and by the rows of a material group:
// the picture, name, number, style, category, size, price, brand and a link
// to the detail web page, and the collect button (the collect dialog for a
// material not yet collected, uncollect at once for a collected one). Each
// show refills it from the caller's JSON and one detail request.
// FormMatItemDetailAlpha is its dark variant for the brand page.
class FormMatItemDetail : public QWidget
{
    Q_OBJECT

public:
    enum { PopupWidth = 850, PopupHeight = 506, PictureSize = 400 };

    explicit FormMatItemDetail(QWidget *parent);
    ~FormMatItemDetail() override;

    int MaterialId() const { return m_materialId; }
    bool IsCollected() const { return m_collected; }
    QString DetailUrl() const { return m_detailUrl; }
    QString KeyName() const { return m_keyName; }
    QLabel *Picture() const { return m_picture; }
    // The value labels: name, number, style, category, size, price, brand.
    QList<QLabel *> ValueLabels() const;
    QLabel *NameLabel() const { return m_name; }
    QLabel *BrandLabel() const { return m_brand; }
    QLabel *SizeLabel() const { return m_size; }
    Clickable_QLabel *DetailLink() const { return m_detailLink; }
    My_button *CollectButton() const { return m_collect; }
    My_button *CloseButton() const { return m_close; }
    // The picture file shown last (empty: the default picture).
    QString ShownPicture() const { return m_shownPicture; }
    bool HasPictureDownloader() const { return m_picLoader != nullptr; }

signals:
    void signal_close_clicked();

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_close_clicked();
    void slot_btn_operation_clicked();
    void slot_detail_url_clicked();
    void Slot_ItemDownloadFinished(int _id, bool _is_result_ok);
    void Slot_head_pic_loaded(QString _head_pic);

protected:
    // The dark variant builds with its own key and looks.
    FormMatItemDetail(QWidget *parent, const QString &keyName, bool dark);

    virtual void Reset();
    // The detail request's texts (ok false: it failed) and the card's JSON.
    virtual void FillFromDetail(const QMap<QString, QString> &detail, bool ok, const Json::Value &card);
    // A blank value reads "暂无" in the grey look.
    virtual bool IsBlankValue(const QString &value) const;
    virtual bool AcceptsDeliveredPicture(const QString &path) const;
    virtual void ShowPictureFile(const QString &path);

    void SetValue(QLabel *label, const QString &value);
    void SetSizeValue(const QString &value);
    void SetDetailLink(const QString &url);
    void SetCollectLook(bool collected);
    void ShowPicture(const QString &pictureUrl, const QString &fallbackUrl);

    QGridLayout *m_mainGrid = nullptr;
    QGridLayout *m_infoGrid = nullptr;
    My_button *m_close = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_style = nullptr;
    QLabel *m_category = nullptr;
    QLabel *m_size = nullptr;
    QLabel *m_price = nullptr;
    QLabel *m_brand = nullptr;
    Clickable_QLabel *m_detailLink = nullptr;
    My_button *m_prev = nullptr;
    My_button *m_next = nullptr;
    My_button *m_collect = nullptr;
    int m_width = PopupWidth;
    int m_height = PopupHeight;
    int m_materialId = 0;
    QString m_detailUrl;
    bool m_collected = false;
    QString m_keyName;
    QPointer<UtilityLoopDownloader> m_picLoader;
    QString m_expectedPicture;
    QString m_shownPicture;
    // Counts the popup's picture looks: an answer of an earlier one is dropped.
    int m_pictureLook = 0;
    bool m_dark = false;
    // The info grid's parent: the popup, or the dark variant's info panel.
    QWidget *m_infoPanel = nullptr;

private:
    void BuildUi();
};
