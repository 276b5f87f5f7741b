/*
 * Offers two links in a small popup that the grid places and shows. One link opens a web article;
 * the other checks that the plug-in archive exists, has the hub install it and reports the outcome
 * in a tray message. Both hide the popup before doing their work.
 */
#include "legacy/collections/album/PopupWindowToMakeThumb.h"

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "app/ToolConstants.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QUrl>

// Qt::Popup makes this a window of its own although the grid is its parent, so it is deleted with
// the grid but not clipped to it.
PopupWindowToMakeThumb::PopupWindowToMakeThumb(QWidget *grid)
    : QWidget(grid, Qt::Popup)
    , m_owner(grid)
{
    setFixedSize(180, 50);
    ThisWidgetCommon::SetBackgroundColor(this, 238, 238, 238, 0);
    ThisImageCommon::SetRoundedMask(this, 2);

    m_help = new C_TextButton_A(this);
    m_help->setStyleSheet("color:rgb(26,77,108);font:12px;");
    m_help->setRichText(QStringLiteral("<u>怎样生成缩略图</u>"));
    m_plugin = new C_TextButton_A(this);
    m_plugin->setStyleSheet("color:rgb(26,77,108);font:12px;");
    m_plugin->setRichText(QStringLiteral("<u>一键安装sketchup缩略图插件</u>"));

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowStretch(1, 1);
    m_grid->setColumnMinimumWidth(0, 13);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_help, 0, 1, Qt::AlignVCenter);
    m_grid->addWidget(m_plugin, 1, 1, Qt::AlignVCenter);

    connect(m_help, &C_TextButton::clicked, this, &PopupWindowToMakeThumb::Slot_click_btn_model_result,
            Qt::QueuedConnection);
    connect(m_plugin, &C_TextButton::clicked, this, &PopupWindowToMakeThumb::Slot_click_btn_texture_result,
            Qt::QueuedConnection);
}

QString PopupWindowToMakeThumb::PluginArchivePath()
{
    // The parts are joined as they are, so any separator has to come from ProgramDir or the
    // constants themselves.
    return ProgramDir() + QString::fromStdString(SK_PLUGIN_DIR) + QString::fromStdString(SK_THUMB_PLUGIN);
}

void PopupWindowToMakeThumb::Slot_click_btn_model_result()
{
    hide();
    // The forum's article on making thumbnails in SketchUp.
    ThisWidgetCommon::OpenQUrl(QUrl(QString::fromStdString(URL_FORUM_THREAD)));
}

void PopupWindowToMakeThumb::Slot_click_btn_texture_result()
{
    hide();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    const QString archive = PluginArchivePath();
    // A missing archive gets its own message and returns before the loading display starts.
    if (!QFileInfo::exists(archive)) {
        hub->ShowCollectionTrayMessage(QStringLiteral("缩略图插件安装失败，原始文件已丢失"));
        return;
    }
    UiDriverManager::ApiStartLoading();
    const bool installed = hub->InstallSketchUpPlugin(archive);
    // Ended before the result is looked at, so success and failure both leave the loading state.
    UiDriverManager::ApiCloseLoading();
    hub->ShowCollectionTrayMessage(installed ? QStringLiteral("缩略图插件安装成功，请重启sketchup软件。")
                                             : QStringLiteral("缩略图插件安装失败"));
}
