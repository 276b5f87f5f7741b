/*
 * Builds one clickable row of the news list and fills it with a message. The constructor lays the
 * widgets out once, sized for a message with a picture; SetData then puts in the texts and, when
 * there is no picture, gives its room to them. A click opens the stored address and then sends the
 * news id, which the table uses to mark the message as read and rebuild the list. The hover colour
 * follows the mouse except on a selected row, which UnselectIfId repaints.
 */
#include "legacy/windows/WindowUserNewsBox_RowItem.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/windows/WindowUserNewsBox_ViewTable.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>

WindowUserNewsBox_RowItem::WindowUserNewsBox_RowItem(WindowUserNewsBox_ViewTable *list)
    : Father_Table_Row(list, true)
    , m_list(list)
{
    setupUi();
}

WindowUserNewsBox_RowItem::~WindowUserNewsBox_RowItem()
{
    // Deletion is deferred here, but the base destructor still deletes at once what is parented to
    // this row, and Qt drops the pending deletions with it.
    for (QObject *part : std::initializer_list<QObject *>{m_web, m_titleLabel, m_timeLabel, m_summaryLabel,
                                                          m_separator, m_outerGrid, m_innerGrid}) {
        if (part)
            part->deleteLater();
    }
}

void WindowUserNewsBox_RowItem::setupUi()
{
    setFixedHeight(100);
    setCursor(Qt::PointingHandCursor);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    // Created without a parent: adding it to the outer grid below makes the row its parent.
    m_web = new WebView(nullptr, WebProfiles::Public());
    m_web->setFixedSize(84, 63);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setTextFormat(Qt::PlainText);  // news texts come from the server
    m_titleLabel->setFixedSize(350, 15);
    m_titleLabel->setStyleSheet(QStringLiteral("color:rgb(68,68,68);font:bold 13px;"));
    m_timeLabel = new QLabel(this);
    m_timeLabel->setTextFormat(Qt::PlainText);
    m_timeLabel->setFixedSize(90, 11);
    m_timeLabel->setStyleSheet(QStringLiteral("color:rgb(138,138,138);font:10px;"));
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setTextFormat(Qt::PlainText);
    m_summaryLabel->setStyleSheet(QStringLiteral("color:rgb(68,68,68);font:13px;"));
    m_summaryLabel->setFixedWidth(450);
    m_summaryLabel->setWordWrap(true);

    m_outerGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outerGrid);
    m_outerGrid->setColumnMinimumWidth(0, 22);
    m_outerGrid->setColumnMinimumWidth(4, 22);
    m_outerGrid->setColumnStretch(3, 1);
    m_outerGrid->setRowMinimumHeight(0, 20);
    m_outerGrid->setRowMinimumHeight(2, 20);
    m_outerGrid->setRowStretch(1, 1);
    m_outerGrid->addWidget(m_web, 1, 1, Qt::AlignCenter);
    m_innerGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_innerGrid);
    m_innerGrid->setRowMinimumHeight(0, 25);
    // Title and time share one cell, held to opposite sides. They fit beside each other because
    // 350 + 90 stays below the summary's 450, and 430 + 90 below 530 in a row without a picture.
    m_innerGrid->addWidget(m_titleLabel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_innerGrid->addWidget(m_timeLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_innerGrid->addWidget(m_summaryLabel, 2, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_innerGrid->setRowStretch(2, 1);
    m_outerGrid->addLayout(m_innerGrid, 1, 3);

    // The dotted line above the row, over everything else.
    m_separator = new QWidget(this);
    m_separator->setAttribute(Qt::WA_StyledBackground, true);
    // This widget covers the full row height and lies on top, so it must let the mouse through or
    // the row would get no clicks.
    m_separator->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_separator->setFixedHeight(100);
    m_separator->setStyleSheet(QStringLiteral("border-top:1px dotted rgb(179,179,179);"));
    m_separator->setGeometry(22, 0, 555, 100);
    m_separator->raise();

    connect(this, &ListRowCore::clicked, this, &WindowUserNewsBox_RowItem::slot_this_clicked);
}

void WindowUserNewsBox_RowItem::SetData(int newsId, const StringMap &item)
{
    m_newsId = newsId;
    m_title = item.value(QStringLiteral("title"));
    m_summary = item.value(QStringLiteral("summary"));
    m_time = item.value(QStringLiteral("time"));
    m_url = item.value(QStringLiteral("url"));
    m_pic = item.value(QStringLiteral("pic"));
    QString title;
    QString summary;
    // Without a picture the view is narrowed to 1 pixel rather than hidden, and the 83 pixels
    // gained pay for 80 more in title and summary, with longer cuts to match. The other branch
    // counts on the widths from setupUi, so a row is filled once and not reused.
    if (m_pic.isEmpty()) {
        m_web->setFixedWidth(1);
        m_titleLabel->setFixedWidth(430);
        m_summaryLabel->setFixedWidth(530);
        title = ThisStringCommon::ElideChars(m_title, 0, 31);
        summary = ThisStringCommon::ElideChars(m_summary, 0, 63);
    } else {
        m_outerGrid->setColumnMinimumWidth(1, 65);
        m_outerGrid->setColumnMinimumWidth(2, 10);
        m_web->load(QUrl(m_pic));
        title = ThisStringCommon::ElideChars(m_title, 0, 24);
        summary = ThisStringCommon::ElideChars(m_summary, 0, 49);
    }
    m_titleLabel->setText(title);
    m_timeLabel->setText(m_time);
    m_summaryLabel->setText(summary);
}

// Repaints white itself, since leaveEvent skips a selected row. False means the id is another
// row's and this one was left untouched.
bool WindowUserNewsBox_RowItem::UnselectIfId(int id)
{
    if (id != m_newsId)
        return false;
    set_selected(false);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    return true;
}

void WindowUserNewsBox_RowItem::slot_this_clicked()
{
    qDebug() << "WindowUserNewsBox_RowItem::slot_this_clicked";
    // The address comes from the server: only a web address is opened; the
    // message counts as read either way.
    ThisWidgetCommon::OpenWebUrl(QUrl(m_url), QStringLiteral("WindowUserNewsBox_RowItem::slot_this_clicked"));
    // Sent last: the table answers by asking for a rebuild, which clears the rows.
    emit signal_this_clicked(m_newsId);
}

void WindowUserNewsBox_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Row::enterEvent(event);
    if (!is_selected())
        ThisWidgetCommon::SetBackgroundColor(this, 245, 245, 245, 0);
}

void WindowUserNewsBox_RowItem::leaveEvent(QEvent *event)
{
    Father_Table_Row::leaveEvent(event);
    if (!is_selected())
        ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
}
