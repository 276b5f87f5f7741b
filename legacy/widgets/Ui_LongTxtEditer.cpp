#include "legacy/widgets/Ui_LongTxtEditer.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/widgets/Ui_LongTxtEditer_Detail.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const char kPopupPictures[] = ":images/voq/tasks/popup/";
const int kPopupW = 500;
const int kPopupH = 300;
const char kMore[] = ">>";

} // namespace

Ui_LongTxtEditer::Ui_LongTxtEditer(QWidget *parent, int maxLength)
    : QWidget(parent)
    , m_parent(parent)
    , m_maxLength(maxLength)
    , m_title(QStringLiteral("项目介绍-详情:"))
    , m_editText(QStringLiteral("编辑"))
    , m_readOnlyText(QStringLiteral("详情"))
    , m_width(680)
    , m_height(60)
{
    Build();
}

Ui_LongTxtEditer::Ui_LongTxtEditer(QWidget *parent, QString title, int width, int height, int maxLength)
    : QWidget(parent)
    , m_parent(parent)
    , m_maxLength(maxLength)
    , m_title(title)
    , m_width(width)
    , m_height(height)
{
    Build();
}

void Ui_LongTxtEditer::Build()
{
    setFixedSize(m_width, m_height);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_label->setFixedSize(m_width - 10, m_height);
    m_link = new C_TextButton(this);
    m_link->setFixedSize(40, 26);
    m_link->setStyleSheet("color:rgb(64,145,208);font:bold 12px;");
    m_link->setText(m_editText);
    m_popup = new Ui_LongTxtEditer_Detail(kPopupW, kPopupH, m_title, QString::fromLatin1(kPopupPictures), this);
    m_popup->hide();
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_label, 0, 0, Qt::AlignLeft);
    m_link->setGeometry(m_width - 60, m_height - 31, 50, 26);
    m_link->raise();
    FitLabel();
    connect(m_link, &C_TextButton::clicked, this, &Ui_LongTxtEditer::slot_clicked_btn_edit);
    connect(m_popup, &Ui_LongTxtEditer_Detail::signal_change_status, this, &Ui_LongTxtEditer::signal_this_txt_changed);
}

QString Ui_LongTxtEditer::LinkText() const
{
    return (m_readOnly ? m_readOnlyText : m_editText) + QString::fromLatin1(kMore);
}

void Ui_LongTxtEditer::SetText(QString text)
{
    m_text = text;
    const QString simplified = text.simplified();
    // The link hides only for a short text that cannot be edited; the
    // shortening itself counts the stored text, blanks included.
    m_link->setVisible(!(simplified.size() < m_maxLength && m_readOnly));
    FitLabel();
    if (m_text.size() > m_maxLength)
        m_label->setText(ThisStringCommon::ElideChars(simplified, 0, m_maxLength - 3));
    else
        m_label->setText(simplified);
}

void Ui_LongTxtEditer::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_link->setText(LinkText());
    FitLink();
    m_popup->SetOkHidden(readOnly);
}

void Ui_LongTxtEditer::SetLinkTexts(QString editText, QString readOnlyText)
{
    m_editText = editText;
    m_readOnlyText = readOnlyText;
    m_link->setText(m_editText + QString::fromLatin1(kMore));
    FitLink();
}

void Ui_LongTxtEditer::FitLink()
{
    // Twelve pixels a character leave no room for ">>" in a bold font: the
    // link is as wide as its text when that is wider, its right edge staying
    // 10 pixels from the box's.
    const int n = m_editText.size();
    m_link->ensurePolished();
    const int textWidth = m_link->fontMetrics().horizontalAdvance(m_link->text()) + 2;
    const int width = qMax(n * 12 + 15, textWidth);
    m_link->setFixedWidth(width);
    m_link->move(m_width - 10 - width, m_height - 31);
    FitLabel();
}

void Ui_LongTxtEditer::FitLabel()
{
    // The text wraps before the link's column rather than running under it;
    // without the link it has the box's whole width.
    const int width = m_link->isHidden() ? m_width - 10 : m_link->x() - 5;
    m_label->setFixedWidth(width);
}

void Ui_LongTxtEditer::SetTextStyle(QString styleSheet)
{
    m_label->setStyleSheet(styleSheet);
}

void Ui_LongTxtEditer::slot_clicked_btn_edit()
{
    m_popup->SetPlainText(m_text);
    const QPoint corner = m_label->mapToGlobal(QPoint(0, 0));
    m_popup->setGeometry(corner.x() + 5, corner.y() + 65, kPopupW, kPopupH);
    m_popup->show();
}
