#include "widgets/kit/edits/MyQLineEdit_Switchable.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

MyQLineEdit_Switchable::MyQLineEdit_Switchable(QWidget *parent) : QWidget(parent)
{
    BuildParts();
}

MyQLineEdit_Switchable::MyQLineEdit_Switchable(const QString &pictureFolder, int frameCount, QWidget *parent)
    : QWidget(parent), m_pictureFolder(pictureFolder), m_frameCount(frameCount)
{
    BuildParts();
}

void MyQLineEdit_Switchable::BuildParts()
{
    m_editor = new QTextEdit(this);
    m_editor->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_save = new My_button(m_frameCount, this);
    m_save->setImage(m_pictureFolder + "btn_ok.png");
    m_save->setHintText(QString::fromUtf8("保存"));
    m_cancel = new My_button(m_frameCount, this);
    m_cancel->setImage(m_pictureFolder + "btn_cancel.png");
    m_cancel->setHintText(QString::fromUtf8("取消"));

    m_grid = new QGridLayout(this);
    // No margins: the widget is as high as its editor, which would otherwise
    // stick out of it.
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 1);
    for (int col = 1; col <= 3; ++col)
        m_grid->setColumnStretch(col, 0);
    m_grid->setColumnMinimumWidth(2, 5);
    m_grid->addWidget(m_editor, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->addWidget(m_save, 0, 1, Qt::AlignCenter);
    m_grid->addWidget(m_cancel, 0, 3, Qt::AlignCenter);

    connect(m_save, &My_button::clicked, this, &MyQLineEdit_Switchable::slot_mbtn_editer_clicked);
    connect(m_cancel, &My_button::clicked, this, &MyQLineEdit_Switchable::slot_mbtn_editer_cancel_clicked);
    connect(this, &MyQLineEdit_Switchable::clicked, this, &MyQLineEdit_Switchable::slot_this_clicked);
}

void MyQLineEdit_Switchable::setText(const QString &text)
{
    m_text = text;
    ShowStoredText();
}

void MyQLineEdit_Switchable::setTexts(const QString &editStyle, const QString &readStyle)
{
    m_editStyle = editStyle;
    m_readStyle = readStyle;
}

void MyQLineEdit_Switchable::setSizes(int w, int h, int extra, int maxLength)
{
    setFixedSize(w + extra, h);
    m_editor->setFixedSize(w, h);
    m_maxLength = maxLength;
    connect(m_editor, &QTextEdit::textChanged, this, &MyQLineEdit_Switchable::slot_this_txt_changed,
            Qt::UniqueConnection);
    ShowStoredText();
}

void MyQLineEdit_Switchable::setWrap(bool on)
{
    m_wrap = on;
    if (on) {
        m_editor->setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        m_editor->setLineWrapMode(QTextEdit::FixedColumnWidth);
        m_editor->setLineWrapColumnOrWidth(1500);
    }
    ShowStoredText();
}

void MyQLineEdit_Switchable::setNoHint(bool locked)
{
    m_locked = locked;
    setEditing(false);
}

void MyQLineEdit_Switchable::setEditing(bool on)
{
    m_editor->setEnabled(on);
    m_editor->setStyleSheet(on ? m_editStyle : m_readStyle);
    m_save->setVisible(on);
    m_cancel->setVisible(on);
    m_cut = false;
    setToolTip(on || m_locked ? QString() : QString::fromUtf8("鼠标点击修改"));
    // Read in the reading style, the stored text may need cutting anew; a
    // draft being edited stays as typed.
    if (!on && !m_editing)
        ShowStoredText();
}

// Editing, and reading a text that wraps, show the whole stored text; reading
// a single line shows what fits the editor, cut with "…", and the whole text
// in the tool tip.
void MyQLineEdit_Switchable::ShowStoredText()
{
    if (m_editing || m_wrap) {
        SetEditorText(m_text);
        return;
    }
    m_editor->ensurePolished();
    const int room = m_editor->contentsRect().width() - 2 * qCeil(m_editor->document()->documentMargin());
    const QString shown = QFontMetrics(m_editor->font()).elidedText(m_text, Qt::ElideRight, room);
    SetEditorText(shown);
    const bool cut = shown != m_text;
    if (cut == m_cut)
        return;
    m_cut = cut;
    if (cut)
        setToolTip(ThisWidgetCommon::PlainToolTip(m_text));
    else
        setToolTip(m_locked ? QString() : QString::fromUtf8("鼠标点击修改"));
}

// Text the program puts in the editor is not typing: the length limit is
// for what the user types.
void MyQLineEdit_Switchable::SetEditorText(const QString &text)
{
    m_settingText = true;
    m_editor->setPlainText(text);
    m_settingText = false;
}

void MyQLineEdit_Switchable::slot_this_clicked()
{
    if (m_locked)
        return;
    m_editing = !m_editing;
    // Reading puts the stored text back (setEditing); editing starts from it whole.
    setEditing(m_editing);
    if (m_editing)
        ShowStoredText();
}

void MyQLineEdit_Switchable::slot_mbtn_editer_clicked()
{
    const QString typed = m_editor->toPlainText();
    if (typed == m_text)
        return;
    m_text = typed;
    emit signal_this_txt_changed(typed);
}

void MyQLineEdit_Switchable::slot_mbtn_editer_cancel_clicked()
{
    SetEditorText(m_text);
}

void MyQLineEdit_Switchable::slot_this_txt_changed()
{
    if (m_settingText)
        return;
    const QString typed = m_editor->toPlainText();
    const int surplus = typed.size() - m_maxLength;
    if (surplus <= 0)
        return;
    // The surplus is what was just typed or pasted: the characters before the
    // cursor; whatever is still over the limit goes from the end.
    const int cursor = m_editor->textCursor().position();
    const int start = qMax(0, cursor - surplus);
    QString kept = typed;
    kept.remove(start, cursor - start);
    kept.truncate(m_maxLength);
    SetEditorText(kept);
    QTextCursor restored = m_editor->textCursor();
    restored.setPosition(qMin(start, kept.size()));
    m_editor->setTextCursor(restored);
}

void MyQLineEdit_Switchable::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    m_pressed = true;
}

void MyQLineEdit_Switchable::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (m_pressed)
        emit clicked();
    m_pressed = false;
}

void MyQLineEdit_Switchable::enterEvent(QEvent *) {}

void MyQLineEdit_Switchable::leaveEvent(QEvent *) {}

#include "moc_MyQLineEdit_Switchable.cpp"
