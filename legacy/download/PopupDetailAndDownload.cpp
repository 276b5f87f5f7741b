#include "legacy/download/PopupDetailAndDownload.h"

#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisSystemCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "app/helpers/ThisZipCommon.h"
#include "app/helpers/UnpackFolders.h"
#include "data/session/Cache_DataDriver.h"
#include "legacy/download/UiDownloadItem.h"
#include "legacy/download/UiDownloadItem_UE4.h"
#include "legacy/widgets/MyUiDragEnableChooser.h"
#include "platform/archives/Format7zHandler.h"
#include "platform/archives/SevenZipProgram.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"
#include "widgets/kit/windows/BridgingDragWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QTimerEvent>
#include <QUrl>

#include <thread>

namespace {

QLabel *PictureLabel(QWidget *parent, const QString &path)
{
    auto *label = new QLabel(parent);
    label->setPixmap(ThisImageCommon::PixmapOf(path));
    return label;
}

} // namespace

PopupDetailAndDownload::PopupDetailAndDownload(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowMinimumHeight(0, 30);
    m_grid->setRowStretch(1, 1);
    const int rowHeights[] = {20, 30, 15, 140, 20};
    for (int r = 2; r <= 6; ++r)
        m_grid->setRowMinimumHeight(r, rowHeights[r - 2]);
    m_grid->setColumnMinimumWidth(0, 20);
    m_grid->setColumnMinimumWidth(2, 20);
    m_grid->setColumnStretch(1, 1);

    m_title = new QLabel(this);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_title->setStyleSheet(QStringLiteral("color:rgb(51,51,51);font:14px;"));
    m_title->setText(QStringLiteral("the title"));
    // Left in the row, ending before the close button on its right.
    m_grid->addWidget(m_title, 0, 1, Qt::AlignLeft);
    m_btnCornerClose = new My_button_Style_B(2, this);
    m_btnCornerClose->setImage(QStringLiteral(":images/voq/common/btn_close_window_1.png"));
    m_btnCornerClose->setFixedSize(36, 21);
    m_btnCornerClose->setState(2);
    m_grid->addWidget(m_btnCornerClose, 0, 1, Qt::AlignRight);

    m_pictureArea = new QWidget(this);
    m_grid->addWidget(m_pictureArea, 1, 1);
    m_pictureGrid = new QGridLayout(m_pictureArea);
    ThisWidgetCommon::ZeroGridLayout(m_pictureGrid);
    m_webArea = new QWidget(m_pictureArea);
    m_pictureGrid->addWidget(m_webArea, 0, 0);
    m_webGrid = new QGridLayout(m_webArea);
    ThisWidgetCommon::ZeroGridLayout(m_webGrid);
    m_webGrid->setRowMinimumHeight(0, 35);
    m_webGrid->setRowStretch(1, 1);
    m_webGrid->setColumnStretch(0, 1);
    // Both pages carry no account: the public profile, which keeps nothing on disk.
    m_pictureView = new WebView(m_webArea, WebProfiles::Public());
    m_pictureView->setFixedSize(570, 570);
    m_detailView = new WebView(m_webArea, WebProfiles::Public());
    m_detailView->setFixedSize(300, 350);
    m_detailView->setScrollBarsShown(false);
    m_webGrid->addWidget(m_pictureView, 1, 0);
    m_webGrid->addWidget(m_detailView, 0, 1, 2, 1);

    m_bridge = new BridgingDragWidget(m_webArea);
    m_bridge->setStyleSheet(QStringLiteral("border:1px solid rgb(228,228,228);"));
    m_bridge->setFixedSize(830, 570);
    m_bridge->move(0, 0);
    m_chooserBox = new QWidget(m_webArea);
    m_chooserBox->setFixedSize(70, 32);
    m_chooserBox->move(0, 0);
    m_maxChooser = new MyUiDragEnableChooser(m_chooserBox, 2);
    m_maxChooser->move(0, 0);
    m_skpChooser = new MyUiDragEnableChooser(m_chooserBox, 1);
    m_skpChooser->move(38, 0);

    m_movie = KeptPictures::Movie(QStringLiteral(":/images/control_common/waiting_2.gif"), nullptr);
    m_busy = new QLabel(this);
    m_busy->setFixedSize(60, 60);
    m_busy->setMovie(m_movie);
    m_busy->setGeometry(m_pictureArea->width() / 2, m_pictureArea->height() / 2 + 10, 30, 30);
    m_busy->raise();
    m_busy->hide();

    m_bgLeft = PictureLabel(this, QStringLiteral(":images/voq/download_item/bg_model_download_txt.png"));
    m_bgRight = PictureLabel(this, QStringLiteral(":images/voq/download_item/bg_info_txt.png"));
    m_grid->addWidget(m_bgLeft, 3, 1, Qt::AlignLeft);
    m_grid->addWidget(m_bgRight, 3, 1, Qt::AlignRight);
    auto *dotted = new QLabel(this);
    dotted->setFixedHeight(15);
    dotted->setStyleSheet(QStringLiteral("border-top:1px dotted rgb(127,127,127)"));
    m_grid->addWidget(dotted, 4, 1);

    m_bottom = new QWidget(this);
    m_bottom->setFixedHeight(140);
    m_grid->addWidget(m_bottom, 5, 1);
    m_bottomGrid = new QGridLayout(m_bottom);
    ThisWidgetCommon::ZeroGridLayout(m_bottomGrid);
    m_items[0] = new UiDownloadItem(m_bottom, 1);
    m_items[1] = new UiDownloadItem(m_bottom, 2);
    m_items[2] = new UiDownloadItem_UE4(m_bottom);
    m_bottomGrid->addWidget(m_items[1], 0, 0);
    m_bottomGrid->addWidget(m_items[0], 0, 2);
    m_bottomGrid->addWidget(m_items[2], 0, 4);
    m_warning = new QLabel(m_bottom);
    m_warning->setTextFormat(Qt::PlainText);  // the server's refusals
    m_warning->setFixedSize(400, 20);
    m_warning->setStyleSheet(QStringLiteral("color: red;font:12px;"));
    m_warning->hide();
    m_bottomGrid->addWidget(m_warning, 1, 0, 1, 6);
    m_btnClose = new MyButtonAlphaBack(m_bottom, 1, true);
    m_btnClose->setFixedSize(70, 26);
    m_btnClose->setStyles(QStringLiteral(".MyButtonAlphaBack{background: rgb(230,239,254);border:1px solid "
                                         "rgb(150,149,146);border-radius: 3px;}"),
                          QStringLiteral(".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid "
                                         "rgb(150,149,146);border-radius: 3px;}"));
    m_btnClose->setTextStyle(QStringLiteral("color: rgb(51,51,51);"));
    m_btnClose->setShadowOffset(1, 1);
    m_btnClose->setText(QStringLiteral("关闭"));
    m_bottomGrid->addWidget(m_btnClose, 2, 6, Qt::AlignRight | Qt::AlignBottom);
    m_bottomGrid->setColumnMinimumWidth(1, 20);
    m_bottomGrid->setColumnMinimumWidth(3, 20);
    m_bottomGrid->setColumnMinimumWidth(4, 100);
    m_bottomGrid->setColumnMinimumWidth(5, 5);
    m_bottomGrid->setColumnStretch(5, 1);
    m_bottomGrid->setRowStretch(0, 1);
    m_bottomGrid->setRowMinimumHeight(1, 5);

    connect(m_pictureView, &WebView::loadStarted, this, &PopupDetailAndDownload::Slot_loadStarted);
    connect(m_pictureView, &WebView::loadFinished, this, &PopupDetailAndDownload::Slot_loadFinished);
    connect(m_btnClose, &MyButtonAlphaBack::clicked, this, &PopupDetailAndDownload::slot_mbtn_close_clicked);
    connect(m_btnCornerClose, &My_button::clicked, this, &PopupDetailAndDownload::slot_mbtn_close_clicked);
    for (UiDownloadItem *tile : m_items) {
        connect(tile, &UiDownloadItem::signal_this_clicked, this, &PopupDetailAndDownload::slot_item_download_clicked);
        connect(tile, &UiDownloadItem::signal_show_warning, this, &PopupDetailAndDownload::slot_show_warning);
    }
    connect(this, &PopupDetailAndDownload::signal_unzip_status_changed, this,
            &PopupDetailAndDownload::slot_unzip_status_changed, Qt::QueuedConnection);
    connect(m_maxChooser, &MyUiDragEnableChooser::signal_chooser_clicked, this,
            &PopupDetailAndDownload::slot_chooser_clicked);
    connect(m_skpChooser, &MyUiDragEnableChooser::signal_chooser_clicked, this,
            &PopupDetailAndDownload::slot_chooser_clicked);
    connect(UiDriverManager::instance(), &UiDriverManager::signals_ItemDownloadFinished, this,
            &PopupDetailAndDownload::OnItemDownloadFinished);
    UiDriverManager::instance()->RegisterUi(this, UiDriverManager::UiDetailPopup);
}

PopupDetailAndDownload::~PopupDetailAndDownload()
{
    disconnect(m_pictureView, nullptr, this, nullptr);
    delete m_movie;
}

void PopupDetailAndDownload::ShowItem(const ShowItemDataModel &item)
{
    // The client's record of the id when it keeps one, else the record handed over.
    m_item = item;
    RefreshItem(item.Get_Id());
    ShowPage(item.Get_BigThumb(), item.Get_Name());
}

void PopupDetailAndDownload::ShowPage(const QString &pictureUrl, const QString &title)
{
    const int w = width() - 40;
    const int h = qMax(1, height() - 255);
    m_pictureView->setFixedSize(h, h);
    m_bridge->setFixedSize(qMax(1, w), h);
    m_bridge->move(0, 0);
    m_busy->setGeometry(width() / 2, height() / 2 + 30, 30, 30);
    show();
    SetTitle(title);
    if (pictureUrl == m_pictureShown && h == m_heightShown)
        return;
    QUrl picture(pictureUrl);
    if (picture.isRelative() && !pictureUrl.startsWith(':'))
        picture = QUrl::fromLocalFile(pictureUrl);
    else if (pictureUrl.startsWith(':'))
        picture = QUrl(QStringLiteral("qrc") + pictureUrl);
    m_pictureView->load(picture);
    m_pictureShown = pictureUrl;
    m_heightShown = h;
    m_detailView->load(QUrl(QStringLiteral("%1/detail?id=%2&singleSide=true")
                                .arg(ServerConfig::WebSiteWithoutFinalSlash())
                                .arg(m_currentId)));
}

void PopupDetailAndDownload::SetTitle(const QString &title)
{
    m_titleText = title;
    ShowTitle();
}

void PopupDetailAndDownload::ShowTitle()
{
    // A name too long for the row shows cut, whole in the tool tip.
    const int room = qMax(0, width() - 40 - m_btnCornerClose->width() - 5);
    ThisWidgetCommon::SetTextWithin(m_title, m_titleText, room);
    m_title->setMaximumWidth(room);
}

void PopupDetailAndDownload::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ShowTitle();
}

QString PopupDetailAndDownload::Name() const
{
    return m_titleText;
}

QString PopupDetailAndDownload::Warning() const
{
    return m_warning->isVisible() || !m_warning->isHidden() ? m_warning->text() : QString();
}

QList<int> PopupDetailAndDownload::Unzipping()
{
    QMutexLocker lock(&m_unzipMutex);
    return m_unzipping;
}

void PopupDetailAndDownload::RefreshItem(int id)
{
    m_currentId = id;
    const ShowItemDataModel cached = MMSCMibSingleton<Cache_DataDriver>::instance()->GetShowItem(id);
    if (cached.Get_Id() == id)
        m_item = cached;
    else if (m_item.Get_Id() != id)
        m_item = ShowItemDataModel();
    MarkArrivedFiles();
    const bool hasSkp = !m_item.Get_SkpFile().isEmpty();
    const bool hasMax = !m_item.Get_MaxFile().isEmpty();
    // Every tile holds the item; a tile whose file the item lacks is hidden.
    for (UiDownloadItem *tile : m_items)
        tile->SetData(m_currentId, m_item);
    m_items[0]->setVisible(hasSkp);
    m_bottomGrid->setColumnMinimumWidth(3, hasSkp ? 20 : 0);
    m_items[1]->setVisible(hasMax);
    m_bottomGrid->setColumnMinimumWidth(1, hasMax ? 20 : 0);
    m_items[2]->setVisible(!m_item.Get_Ue4File().isEmpty());
    {
        QMutexLocker lock(&m_unzipMutex);
        m_items[1]->SetUnzipLabelHidden(!m_unzipping.contains(m_currentId));
    }
    // The popup shows one item after another: a chooser taken away for the
    // last item is offered again first.
    for (MyUiDragEnableChooser *chooser : {m_maxChooser, m_skpChooser}) {
        chooser->UnavailablePicture()->hide();
        chooser->Button()->show();
    }
    // An item with neither file (a UE4 package alone) has no format to
    // choose: its choosers would offer a 3ds Max file it lacks.
    m_chooserBox->setVisible(hasSkp || hasMax);
    if (hasSkp && hasMax) {
        const bool max = MMSCMibSingleton<Cache_DataDriver>::instance()->GetModelType() == 2;
        m_maxChooser->SetChosen(max);
        m_skpChooser->SetChosen(!max);
        BindBridge(max ? 2 : 1);
    } else if (hasSkp) {
        BindBridge(1);
        m_skpChooser->SetChosen(true);
        m_maxChooser->ShowUnavailable();
    } else {
        BindBridge(2);
        m_maxChooser->SetChosen(true);
        m_skpChooser->ShowUnavailable();
    }
}

void PopupDetailAndDownload::BindBridge(int type)
{
    m_bridge->setDragTarget(type == 2 ? m_items[1] : m_items[0]);
}

void PopupDetailAndDownload::slot_chooser_clicked(int type)
{
    m_maxChooser->SetChosen(type == 2);
    m_skpChooser->SetChosen(type != 2);
    BindBridge(type);
    UiDriverManager::instance()->Slot_ModelTypeChooserButtonClick(UiDriverManager::instance()->GetCurrentPageId(),
                                                                  type);
}

void PopupDetailAndDownload::OnModelFileDownloaded(int id, int fileType)
{
    if (id == m_currentId && isVisible())
        RefreshItem(id);
    if (fileType != 2)
        return;
    // The archive of the model that finished, which need not be the one shown.
    ShowItemDataModel item = id == m_currentId ? m_item
                                               : MMSCMibSingleton<Cache_DataDriver>::instance()->GetShowItem(id);
    if (item.Get_Id() != id) {
        LogWarn(QStringLiteral("PopupDetailAndDownload::OnModelFileDownloaded:model %1 is not known").arg(id));
        return;
    }
    const QString archive = UiDriverManager::instance()->GetModelDownloadPathFromUrl(item.Get_MaxFile());
    MMSCMibSingleton<FileLogger>::instance()->Log(QStringLiteral("开始解压缩"), FileLogger::Debug);
    emit signal_unzip_status_changed(id, false);
    StartUnzip(id, archive);
}

QString PopupDetailAndDownload::UnpackTarget(const QString &archivePath)
{
    return ThisFileCommon::UnpackFolderOf(archivePath);
}

QString PopupDetailAndDownload::FinishUnpack(bool ok, const QString &folder, const QString &archivePath)
{
    if (ok)
        return UnpackFolders::Finish(folder, archivePath, UnpackFolders::Model);
    ThisFileCommon::RemoveDirRecursive(folder, false);
    return QString();
}

QString PopupDetailAndDownload::ExtractZip(const QString &archivePath)
{
    // Never into a folder that is there: one of the user's may hold the
    // archive's name, and files of the model's names.
    const QString folder = UnpackFolders::MakeNew(archivePath, UnpackFolders::Model);
    if (folder.isEmpty())
        return QString();
    const std::wstring archiveW = Utf8ToWide(archivePath.toUtf8().toStdString());
    const std::wstring targetW = Utf8ToWide(folder.toUtf8().toStdString());
    return FinishUnpack(ThisZipCommon().ZipExtract(archiveW.c_str(), targetW.c_str()) != 0, folder, archivePath);
}

void PopupDetailAndDownload::StartUnzip(int id, const QString &archivePath)
{
    QPointer<PopupDetailAndDownload> self(this);
    auto done = [self, id] {
        if (self)
            emit self->signal_unzip_status_changed(id, true);
    };
    const QFileInfo info(archivePath);
    const QString suffix = info.suffix().toLower();
    if (archivePath.isEmpty() || !info.isFile() || (suffix != "zip" && suffix != "3vq")) {
        done();
        return;
    }
    if (UnpackTarget(archivePath).isEmpty()) {
        LogWarn(QStringLiteral("PopupDetailAndDownload::StartUnzip:no folder to unpack %1 into").arg(archivePath));
        done();
        return;
    }
    if (suffix == "3vq") {
        const QString folder = UnpackFolders::MakeNew(archivePath, UnpackFolders::Model);
        if (folder.isEmpty()) {
            done();
            return;
        }
        // The 7-Zip run returns at once and reports its end by signal; the
        // handler itself hears it, so the folder is finished or removed
        // even when the popup is gone by then.
        auto *handler = new Format7zHandler(SevenZipProgram::Path(),
                                            QString::fromStdString(ServerConfig::ModelArchivePassword()), nullptr);
        connect(handler, &Format7zHandler::Signal_return_back_handle_result, handler,
                [handler, done, folder, archivePath](bool ok, QString result) {
                    if (!ok)
                        LogWarn(QStringLiteral("PopupDetailAndDownload:unpacking failed: %1").arg(result.left(200)));
                    handler->deleteLater();
                    // Finishing removes the earlier folder: not the window's to wait for.
                    std::thread([ok, folder, archivePath, done] {
                        ThisSystemCommon::RunCaught("PopupDetailAndDownload::FinishUnpack",
                                                    [&] { FinishUnpack(ok, folder, archivePath); });
                        QMetaObject::invokeMethod(QCoreApplication::instance(), done, Qt::QueuedConnection);
                    }).detach();
                });
        handler->Call7zWithArgs(false, archivePath, folder);
        return;
    }
    std::thread([archivePath, done] {
        QString folder;
        ThisSystemCommon::RunCaught("PopupDetailAndDownload::StartUnzip", [&] { folder = ExtractZip(archivePath); });
        if (folder.isEmpty())
            LogWarn(QStringLiteral("PopupDetailAndDownload:unpacking %1 failed").arg(archivePath));
        QMetaObject::invokeMethod(QCoreApplication::instance(), done, Qt::QueuedConnection);
    }).detach();
}

void PopupDetailAndDownload::slot_unzip_status_changed(int _id, bool _is_done)
{
    if (_id == m_currentId)
        m_items[1]->SetUnzipLabelHidden(_is_done);
    QMutexLocker lock(&m_unzipMutex);
    if (_is_done)
        m_unzipping.removeAll(_id);
    else
        m_unzipping.append(_id);
}

void PopupDetailAndDownload::slot_clicked_this_close()
{
    hide();
}

void PopupDetailAndDownload::Slot_loadStarted()
{
    m_busy->show();
    m_movie->start();
}

void PopupDetailAndDownload::Slot_loadFinished(bool)
{
    m_movie->stop();
    m_busy->hide();
}

void PopupDetailAndDownload::slot_mbtn_close_clicked()
{
    hide();
    emit signal_close_clicked();
}

void PopupDetailAndDownload::slot_item_download_clicked(int _key_id, int _file_type, QString _url)
{
    m_asked.insert(_key_id, _file_type);
    UiDriverManager::instance()->Slot_DownloadSkpFile(318, _key_id, _url, _file_type);
}

void PopupDetailAndDownload::OnItemDownloadFinished(int id, bool ok)
{
    // Only the files asked for here: the grids' downloads end the same way.
    const auto asked = m_asked.constFind(id);
    if (asked == m_asked.constEnd())
        return;
    const int fileType = asked.value();
    m_asked.remove(id);
    if (ok) {
        m_arrived.insert(qMakePair(id, fileType));
        OnModelFileDownloaded(id, fileType);
    }
    if (id != m_currentId)
        return;
    for (UiDownloadItem *tile : m_items) {
        if (tile->Type() == fileType)
            tile->OnDownloadResult(id, ok);
    }
}

void PopupDetailAndDownload::MarkArrivedFiles()
{
    // The client keeps no record of a model's files: one that arrived here
    // shows as downloaded while it is still on disk.
    const struct
    {
        int type;
        QString url;
        void (ShowItemDataModel::*mark)(int);
    } files[] = {
        {1, m_item.Get_SkpFile(), &ShowItemDataModel::Set_SkpLoaded},
        {2, m_item.Get_MaxFile(), &ShowItemDataModel::Set_MaxLoaded},
        {3, m_item.Get_Ue4File(), &ShowItemDataModel::Set_Ue4Loaded},
    };
    for (const auto &file : files) {
        const QPair<int, int> key(m_currentId, file.type);
        if (!m_arrived.contains(key))
            continue;
        const QString path = UiDriverManager::instance()->GetModelDownloadPathFromUrl(file.url);
        if (!path.isEmpty() && QFileInfo::exists(path))
            (m_item.*file.mark)(1);
        else
            m_arrived.remove(key);
    }
}

void PopupDetailAndDownload::slot_show_warning(QString text)
{
    m_warning->setText(text);
    m_warning->show();
    if (m_warningTimer == 0)
        m_warningTimer = startTimer(1000);
    m_warningTicks = 0;
}

void PopupDetailAndDownload::WarningTick()
{
    ++m_warningTicks;
    if (m_warningTicks < 3)
        return;
    m_warning->hide();
    if (m_warningTimer != 0)
        killTimer(m_warningTimer);
    m_warningTimer = 0;
    m_warningTicks = 0;
}

void PopupDetailAndDownload::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_warningTimer)
        WarningTick();
    else
        QWidget::timerEvent(event);
}

void PopupDetailAndDownload::openUrlSlot(QUrl url)
{
    m_detailView->load(url);
}
