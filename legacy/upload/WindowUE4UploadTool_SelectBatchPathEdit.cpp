#include "legacy/upload/WindowUE4UploadTool_SelectBatchPathEdit.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/upload/UE4UploadFileFilter.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

WindowUE4UploadTool_SelectBatchPathEdit::WindowUE4UploadTool_SelectBatchPathEdit(QWidget *parent)
    : QWidget(parent)
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_edit = new QTextEdit(this);
    m_edit->setAcceptRichText(false);
    // A dropped file goes to the list as a path, not into the edit as text.
    m_edit->setAcceptDrops(false);
    m_grid->addWidget(m_edit, 0, 0);
    setAcceptDrops(true);
}

void WindowUE4UploadTool_SelectBatchPathEdit::SetFilter(const QString &filter)
{
    m_filter = filter;
}

QString WindowUE4UploadTool_SelectBatchPathEdit::Text() const
{
    return m_edit->toPlainText();
}

void WindowUE4UploadTool_SelectBatchPathEdit::SetText(const QString &text)
{
    m_edit->setPlainText(text);
}

void WindowUE4UploadTool_SelectBatchPathEdit::Clear()
{
    m_edit->clear();
}

void WindowUE4UploadTool_SelectBatchPathEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
    else
        event->ignore();
}

// A new line of plain text at the end, as append() would add it, but never
// read as markup: a file may be named "<b>x</b>".
void WindowUE4UploadTool_SelectBatchPathEdit::AppendLine(const QString &line)
{
    QTextCursor end(m_edit->document());
    end.movePosition(QTextCursor::End);
    if (!m_edit->document()->isEmpty())
        end.insertBlock();
    end.insertText(line);
}

void WindowUE4UploadTool_SelectBatchPathEdit::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    const QString path = urls.first().toLocalFile();
    if (path.isEmpty())
        return;
    if (UE4UploadFileFilter::Accepts(m_filter, path))
        AppendLine(path + QLatin1String("||"));
    else
        qDebug() << QStringLiteral("拖入文件的格式错误！");
}
