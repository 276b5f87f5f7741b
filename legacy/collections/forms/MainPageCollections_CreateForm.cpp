/*
 * Takes an album name, creates the album through the data driver on OK, then leaves the form. The
 * way out depends on m_openedDirectly: a direct opening hides the host, while arrival from the
 * chooser emits signal_change_page(1) to go back. Errors appear in a label that Reset and a
 * completed OK hide again.
 */
#include "legacy/collections/forms/MainPageCollections_CreateForm.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {

const char *const kEditorStyle = "background:rgb(255,255,255);border:1px solid rgb(198,198,198);";

} // namespace

MainPageCollections_CreateForm::MainPageCollections_CreateForm(QWidget *host)
    : MainPageCollectionsBaseForm(500, 300, QStringLiteral(":images/voq/collections/popup/"), host)
    , m_host(host)
{
    m_content = new QWidget(this);
    m_grid = new QGridLayout(m_content);
    ThisWidgetCommon::ZeroGridLayout(m_grid);

    // Five 12-pixel characters: 60 pixels, still clear of the editor at x 88.
    m_nameCaption = MakeLabel(QStringLiteral("相册名称："), kCaptionStyle, QRect(22, 29, 60, 14), m_content);
    m_name = new QLineEdit(m_content);
    m_name->setStyleSheet(kEditorStyle);
    m_name->setFixedSize(190, 28);
    m_name->setMaxLength(20);
    m_name->move(88, 21);
    m_lengthHint = MakeLabel(QStringLiteral("最多20个字"), "color:rgb(110,110,110);font: 12px;", QRect(288, 28, 62, 14),
                             m_content);
    // Between the name editor and the brief: the reason a create did not happen.
    m_error = MakeLabel(QString(), "color:rgb(226,64,64);font: 12px;", QRect(88, 49, 350, 14), m_content);
    // The label exactly fills the gap between the editors: the name ends at y 21 + 28 = 49, and 49
    // + 14 = 63 is where the brief starts.
    m_error->setTextFormat(Qt::PlainText);
    m_error->hide();
    m_briefCaption = MakeLabel(QStringLiteral("相册简介："), kCaptionStyle, QRect(22, 65, 60, 14), m_content);
    m_brief = new QTextEdit(m_content);
    m_brief->setStyleSheet(kEditorStyle);
    m_brief->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_brief->setFixedSize(350, 120);
    m_brief->move(88, 63);
    SetContent(m_content);

    // The host is known only as a QWidget, so its slot is looked up by signature, and a host
    // without it gets no connection. Queued, so the page switches after this form's click handler
    // has returned.
    if (host && host->metaObject()->indexOfSlot("slot_sub_page_switched(int)") >= 0)
        connect(this, SIGNAL(signal_change_page(int)), host, SLOT(slot_sub_page_switched(int)), Qt::QueuedConnection);
}

void MainPageCollections_CreateForm::Reset()
{
    // m_openedDirectly stays as it is, because ShowPage sets it just before the page switch that
    // calls Reset.
    m_name->clear();
    m_brief->clear();
    m_error->hide();
}

void MainPageCollections_CreateForm::ShowError(const QString &text)
{
    m_error->setText(text);
    m_error->show();
}

void MainPageCollections_CreateForm::SetOpenedDirectly(bool directly)
{
    m_openedDirectly = directly;
}

void MainPageCollections_CreateForm::OnOk()
{
    // simplified() trims the ends and collapses inner runs of whitespace, so "  My   album "
    // becomes "My album".
    const QString name = m_name->text().simplified();
    if (name.isEmpty() && !m_name->text().isEmpty()) {
        // Blanks alone would go out as "title=", which the server refuses.
        ShowError(QStringLiteral("相册名称不能为空"));
        return;
    }
    if (!name.isEmpty()) {
        UiDriverManager::ApiStartLoading();
        int newId = 0;
        // The brief is not sent: the album starts without one.
        const bool created = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiCreateAlbum(name, newId);
        // Ended before the result is tested, so the early return below cannot leave it running.
        UiDriverManager::ApiCloseLoading();
        if (!created) {
            ShowError(QStringLiteral("新建相册失败，请稍后再试"));
            return;
        }
    }
    m_error->hide();
    if (!m_openedDirectly) {
        // Switching to page 1 also reloads the chooser, so its list is loaded afresh after the
        // create.
        emit signal_change_page(1);
        return;
    }
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_CollectionPage_Switch(31601);
    if (m_host)
        m_host->hide();
}

void MainPageCollections_CreateForm::OnClose()
{
    if (!m_openedDirectly) {
        emit signal_change_page(1);
        return;
    }
    if (m_host)
        m_host->hide();
}
