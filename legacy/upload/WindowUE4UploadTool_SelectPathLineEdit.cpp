#include "legacy/upload/WindowUE4UploadTool_SelectPathLineEdit.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "app/helpers/MessageAsker.h"
#include "legacy/upload/UE4UploadFileFilter.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

WindowUE4UploadTool_SelectPathLineEdit::WindowUE4UploadTool_SelectPathLineEdit(const QString &filter,
                                                                               QWidget *parent)
    : QWidget(parent), m_filter(filter), m_hasButton(true)
{
    Build();
    setAcceptDrops(true);
    // A dropped file goes to the field, not into the edit as text.
    m_edit->setAcceptDrops(false);
}

WindowUE4UploadTool_SelectPathLineEdit::WindowUE4UploadTool_SelectPathLineEdit(QWidget *parent)
    : QWidget(parent)
{
    Build();
}

void WindowUE4UploadTool_SelectPathLineEdit::Build()
{
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_edit = new QLineEdit(this);
    m_choose = new QPushButton(QStringLiteral("选择"), this);
    // In the tools' fixed width the label keeps its whole text: the edit,
    // which stretches, gives way instead of the label's left end.
    m_edit->setMinimumWidth(60);
    m_grid->addWidget(m_label, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(m_edit, 0, 2);
    m_grid->addWidget(m_choose, 0, 4);
    m_grid->setColumnMinimumWidth(0, 110);
    m_grid->setColumnMinimumWidth(1, 10);
    m_grid->setColumnMinimumWidth(3, 10);
    m_grid->setColumnMinimumWidth(5, 10);
    for (int column = 0; column < 6; ++column)
        m_grid->setColumnStretch(column, column == 2 ? 1 : 0);
    m_choose->setHidden(!m_hasButton);
    connect(m_choose, SIGNAL(clicked()), this, SLOT(slot_click_choose_dir()));
}

void WindowUE4UploadTool_SelectPathLineEdit::SetLabelText(const QString &text)
{
    m_label->setText(text + QLatin1Char(':'));
    m_label->setMinimumWidth(m_label->sizeHint().width());
}

void WindowUE4UploadTool_SelectPathLineEdit::SetFilter(const QString &filter)
{
    m_filter = filter;
}

QString WindowUE4UploadTool_SelectPathLineEdit::Text() const
{
    return m_edit->text();
}

void WindowUE4UploadTool_SelectPathLineEdit::SetText(const QString &text)
{
    m_edit->setText(text);
}

void WindowUE4UploadTool_SelectPathLineEdit::Clear()
{
    m_edit->clear();
}

bool WindowUE4UploadTool_SelectPathLineEdit::IsValidFile() const
{
    const QString text = m_edit->text();
    if (text.simplified().isEmpty())
        return false;
    if (!QFileInfo(text).exists())
        return false;
    return UE4UploadFileFilter::Accepts(m_filter, text);
}

void WindowUE4UploadTool_SelectPathLineEdit::slot_click_choose_dir()
{
    QString path = MessageAsker::PickOpenFile(this, QStringLiteral("选择文件"), QString(), m_filter);
    if (path.isEmpty())
        return;
    path.replace(QLatin1String("//"), QLatin1String("/"));
    m_edit->setText(path);
}

void WindowUE4UploadTool_SelectPathLineEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WindowUE4UploadTool_SelectPathLineEdit::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    const QString path = urls.first().toLocalFile();
    if (path.isEmpty())
        return;
    if (UE4UploadFileFilter::Accepts(m_filter, path))
        m_edit->setText(path);
    else
        qDebug() << QStringLiteral("拖入文件的格式错误！");
}
