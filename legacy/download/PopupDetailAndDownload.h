#pragma once

#include "data/records/ShowItemDataModel.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QWidget>

class BridgingDragWidget;
class MyUiDragEnableChooser;
class My_button_Style_B;
class QGridLayout;
class QLabel;
class QMovie;
class WebView;
class UiDownloadItem;

// The item detail popup: the model's big picture and its detail page on the
// model web site, one download tile per file format (SketchUp, 3ds Max,
// UE4), the choice of the format a drag of the picture carries, a red
// warning line and the close buttons. A downloaded 3ds Max archive is
// unpacked beside itself (zip on a worker thread, .3vq through the 7-Zip
// program) while the 3ds Max tile shows its unpacking mark. Registers with
// the UI hub as 398.
class PopupDetailAndDownload : public QWidget
{
    Q_OBJECT

public:
    explicit PopupDetailAndDownload(QWidget *parent);
    ~PopupDetailAndDownload() override;

    void ShowItem(const ShowItemDataModel &item);
    void ShowPage(const QString &pictureUrl, const QString &title);
    // The overlay's picture-only call.
    void ShowDetail(const QString &pictureUrl, const QString &title) { ShowPage(pictureUrl, title); }
    void SetTitle(const QString &title);
    void RefreshItem(int id);
    // A model file of the item finished downloading: the popup follows it,
    // and a 3ds Max archive (file type 2) is unpacked.
    void OnModelFileDownloaded(int id, int fileType);

    // The name of the folder a downloaded archive unpacks into when nothing
    // of the user's holds it (ThisFileCommon::UnpackFolderOf); "" for a path
    // that names no file.
    static QString UnpackTarget(const QString &archivePath);
    // The unpacking itself (any thread), zip archives only: into a folder made
    // new for it (UnpackFolders), which then replaces the archive's earlier
    // one. Where the model now lies, or "" when the unpacking failed (its new
    // folder is removed again; the earlier one stays).
    static QString ExtractZip(const QString &archivePath);
    // The end of an unpacking into folder (any thread, it removes folders):
    // finished when ok, else removed. Where the model now lies, or "".
    static QString FinishUnpack(bool ok, const QString &folder, const QString &archivePath);

    // 0 SketchUp, 1 3ds Max, 2 UE4.
    UiDownloadItem *Item(int index) const { return m_items[index]; }
    QString Name() const;
    QString Warning() const;
    QLabel *WarningLabel() const { return m_warning; }
    QLabel *BusyLabel() const { return m_busy; }
    MyButtonAlphaBack *CloseButton() const { return m_btnClose; }
    My_button_Style_B *CornerCloseButton() const { return m_btnCornerClose; }
    QWidget *ChooserBox() const { return m_chooserBox; }
    MyUiDragEnableChooser *MaxChooser() const { return m_maxChooser; }
    MyUiDragEnableChooser *SkpChooser() const { return m_skpChooser; }
    BridgingDragWidget *DragBridge() const { return m_bridge; }
    WebView *PictureView() const { return m_pictureView; }
    WebView *DetailView() const { return m_detailView; }
    int CurrentId() const { return m_currentId; }
    QList<int> Unzipping();
    // Test seam: the warning line's ticks come from here instead of a timer.
    void WarningTick();

signals:
    void signal_unzip_status_changed(int _id, bool _is_done);
    void signal_close_clicked();

public slots:
    void slot_clicked_this_close();
    void Slot_loadStarted();
    void Slot_loadFinished(bool ok);
    void slot_mbtn_close_clicked();
    void slot_item_download_clicked(int _key_id, int _file_type, QString _url);
    void slot_unzip_status_changed(int _id, bool _is_done);
    void slot_chooser_clicked(int type);
    void slot_show_warning(QString text);
    void openUrlSlot(QUrl url);
    // The hub's end of a model file download: one this popup asked for ends
    // its tile's wait (downloaded, or the download hint again) and goes on as
    // OnModelFileDownloaded.
    void OnItemDownloadFinished(int id, bool ok);

protected:
    void timerEvent(QTimerEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The title in the row left of the close button.
    void ShowTitle();
    void StartUnzip(int id, const QString &archivePath);
    // Marks the files of the current item that arrived here as downloaded.
    void MarkArrivedFiles();
    void BindBridge(int type);

    QGridLayout *m_grid = nullptr;
    QGridLayout *m_pictureGrid = nullptr;
    QGridLayout *m_webGrid = nullptr;
    QGridLayout *m_bottomGrid = nullptr;
    QWidget *m_pictureArea = nullptr;
    QWidget *m_webArea = nullptr;
    WebView *m_pictureView = nullptr;
    WebView *m_detailView = nullptr;
    BridgingDragWidget *m_bridge = nullptr;
    QLabel *m_busy = nullptr;
    QMovie *m_movie = nullptr;
    QLabel *m_title = nullptr;
    QString m_titleText = QStringLiteral("the title");
    QLabel *m_bgLeft = nullptr;
    QLabel *m_bgRight = nullptr;
    QWidget *m_bottom = nullptr;
    UiDownloadItem *m_items[3] = {nullptr, nullptr, nullptr};
    QLabel *m_warning = nullptr;
    MyButtonAlphaBack *m_btnClose = nullptr;
    QWidget *m_chooserBox = nullptr;
    MyUiDragEnableChooser *m_maxChooser = nullptr;
    MyUiDragEnableChooser *m_skpChooser = nullptr;
    My_button_Style_B *m_btnCornerClose = nullptr;
    QWidget *m_parent = nullptr;
    ShowItemDataModel m_item;
    QString m_pictureShown;
    int m_heightShown = 0;
    int m_currentId = 0;
    int m_warningTimer = 0;
    int m_warningTicks = 0;
    QList<int> m_unzipping;
    QMutex m_unzipMutex;
    // The file type asked for, by model id, until its download ends.
    QMap<int, int> m_asked;
    // (model id, file type) of the files that arrived while the popup was there.
    QSet<QPair<int, int>> m_arrived;
};
