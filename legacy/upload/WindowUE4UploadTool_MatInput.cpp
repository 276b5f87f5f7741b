/*
 * Edits one material and converts it between form fields and JSON text. SetData fills the fields
 * from such a text, and slot_click_ok checks them, builds the text and emits it with the id.
 * Inside the JSON the strings are GBK bytes, while the widgets and the signal use QString, so each
 * crossing converts. The file list is one text with "||" between paths and becomes the "path_list"
 * array. Both ways out, confirm and cancel, reset the form and hide it, so it is empty and its id
 * unlocked for the next use.
 */
#include "legacy/upload/WindowUE4UploadTool_MatInput.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "legacy/upload/WindowUE4UploadTool_SelectBatchPathEdit.h"
#include "legacy/upload/WindowUE4UploadTool_SelectPathLineEdit.h"
#include "app/helpers/MessageAsker.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTextCodec>

#include <json/json.h>

namespace {

// A missing member or one that is not a string gives an empty QString. The const access adds no
// member to the object. The value passed in must be a JSON object; SetData checks that before each
// call.
QString MaterialMember(const Json::Value &object, const char *key)
{
    const Json::Value &value = object[key];
    return value.isString() ? GbkCodec()->toUnicode(QByteArray::fromStdString(value.asString())) : QString();
}

// The grid has no parent yet; it gets one when the constructor adds it to m_panelGrid.
QGridLayout *ZeroGrid()
{
    auto *grid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(grid);
    return grid;
}

} // namespace

WindowUE4UploadTool_MatInput::WindowUE4UploadTool_MatInput(QWidget *parent) : QWidget(parent)
{
    // A veil over the parent with the panel inset 50 pixels on every side.
    ThisWidgetCommon::SetBackgroundColorAlpha(this, 0, 0, 0, 180, 0);
    m_outer = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_outer);
    m_panel = new QWidget(this);
    ThisWidgetCommon::SetBackgroundColor(m_panel, 223, 223, 223, 0);
    m_outer->setColumnMinimumWidth(0, 50);
    m_outer->setColumnMinimumWidth(2, 50);
    m_outer->setColumnStretch(1, 1);
    m_outer->setRowMinimumHeight(0, 50);
    m_outer->setRowMinimumHeight(2, 50);
    m_outer->setRowStretch(1, 1);
    m_outer->addWidget(m_panel, 1, 1);

    m_panelGrid = new QGridLayout(m_panel);
    ThisWidgetCommon::ZeroGridLayout(m_panelGrid);
    m_idGrid = ZeroGrid();
    m_buttonGrid = ZeroGrid();
    m_listGrid = ZeroGrid();

    m_idLabel = new QLabel(QStringLiteral("ID(限50位非中文):"), m_panel);
    // Labels wider than their 110-pixel column keep their whole text.
    m_idLabel->setMinimumWidth(m_idLabel->sizeHint().width());
    m_idEdit = new QLineEdit(m_panel);
    // Lets only ASCII letters and digits be typed. An empty field is still possible while editing,
    // which is why slot_click_ok tests for it.
    m_idEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9]+$")), m_idEdit));
    m_idGrid->setColumnMinimumWidth(0, 110);
    m_idGrid->setColumnMinimumWidth(1, 10);
    m_idGrid->setColumnStretch(3, 1);
    m_idGrid->addWidget(m_idLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    m_idGrid->addWidget(m_idEdit, 0, 2);

    m_name = new WindowUE4UploadTool_SelectPathLineEdit(m_panel);
    m_name->SetLabelText(QStringLiteral("名字"));
    m_icon = new WindowUE4UploadTool_SelectPathLineEdit(QStringLiteral("UE4 Files (*.uasset)"), m_panel);
    m_icon->SetLabelText(QStringLiteral("icon文件(ue4格式)"));

    m_listLabel = new QLabel(QStringLiteral("文件列表(ue4格式):"), m_panel);
    m_list = new WindowUE4UploadTool_SelectBatchPathEdit(m_panel);
    m_list->SetFilter(QStringLiteral("UE4 Files (*.uasset)"));
    m_listLabel->setMinimumWidth(m_listLabel->sizeHint().width());
    m_hint = new QLabel(QStringLiteral("(通过拖拽文件输入,多个文件之间自动会用 || 符号分隔)"), m_panel);
    // Narrower than its text in the inset panel: it wraps rather than cut.
    m_hint->setWordWrap(true);
    m_listGrid->setColumnMinimumWidth(0, 110);
    m_listGrid->setColumnMinimumWidth(1, 10);
    m_listGrid->setColumnStretch(3, 1);
    m_listGrid->setRowStretch(1, 1);
    m_listGrid->addWidget(m_listLabel, 0, 0, Qt::AlignRight | Qt::AlignTop);
    m_listGrid->addWidget(m_list, 0, 2);
    // The hint spans columns 1 to 3, so it can use the stretching column as well.
    m_listGrid->addWidget(m_hint, 1, 1, 1, 3);

    m_ok = new QPushButton(QStringLiteral("确定"), m_panel);
    m_cancel = new QPushButton(QStringLiteral("取消"), m_panel);
    m_buttonGrid->setColumnMinimumWidth(0, 10);
    m_buttonGrid->setColumnMinimumWidth(2, 30);
    m_buttonGrid->setColumnStretch(4, 1);
    m_buttonGrid->addWidget(m_ok, 0, 1);
    m_buttonGrid->addWidget(m_cancel, 0, 3);

    m_panelGrid->addLayout(m_idGrid, 0, 0);
    m_panelGrid->addWidget(m_name, 1, 0);
    m_panelGrid->addWidget(m_icon, 2, 0);
    m_panelGrid->addLayout(m_listGrid, 3, 0);
    // Rows 0 to 3 hold the fields. The empty row 6 takes the spare height and pushes the buttons
    // in row 8 to the bottom of the panel.
    for (int row = 0; row < 4; ++row)
        m_panelGrid->setRowMinimumHeight(row, 30);
    m_panelGrid->setRowMinimumHeight(4, 10);
    m_panelGrid->setRowStretch(6, 1);
    m_panelGrid->setRowMinimumHeight(7, 10);
    m_panelGrid->setRowMinimumHeight(8, 40);
    m_panelGrid->addLayout(m_buttonGrid, 8, 0);

    connect(m_ok, SIGNAL(clicked()), this, SLOT(slot_click_ok()));
    connect(m_cancel, SIGNAL(clicked()), this, SLOT(slot_click_cancel()));
    // An explicitly hidden child does not appear along with its parent, so the form stays away
    // until show is called on it.
    hide();
}

void WindowUE4UploadTool_MatInput::Reset()
{
    // Undoes LockId; otherwise the next new material could not be given an id.
    m_idEdit->setEnabled(true);
    m_idEdit->clear();
    m_name->Clear();
    m_icon->Clear();
    m_list->Clear();
}

// Blocks only the user's input: SetData and Reset can still change the text of the disabled field.
void WindowUE4UploadTool_MatInput::LockId()
{
    m_idEdit->setEnabled(false);
}

void WindowUE4UploadTool_MatInput::SetData(const QString &json)
{
    Json::Value material;
    // The parser gets GBK bytes, matching what MaterialMember decodes. Valid JSON whose root is
    // not an object is turned away here as well.
    if (!ThisJsonCommon::Parse(QStringToGbk(json), &material) || !material.isObject())
        return;
    m_idEdit->setText(MaterialMember(material, "mat_id"));
    m_name->SetText(MaterialMember(material, "mat_name"));
    m_icon->SetText(MaterialMember(material, "mat_icon"));
    QString list;
    const Json::Value &paths = material["path_list"];
    if (paths.isArray()) {
        for (const Json::Value &element : paths) {
            // Every path is followed by the separator, the last one too: paths a and b become
            // "a||b||". The empty piece this leaves at the end is skipped when slot_click_ok
            // splits the text.
            if (element.isObject())
                list += MaterialMember(element, "mat_path") + QLatin1String("||");
        }
    }
    m_list->SetText(list);
}

// The checks stop at the first problem and leave the form open with its contents, so the user can
// correct it. Nothing is emitted until all of them have passed.
void WindowUE4UploadTool_MatInput::slot_click_ok()
{
    const QString title = QStringLiteral("错误：");
    if (m_idEdit->text().isEmpty())
        return MessageAsker::Warn(title, QStringLiteral("请输入合适的ID"));
    if (m_name->Text().simplified().isEmpty())
        return MessageAsker::Warn(title, QStringLiteral("名字输入不合适，请检查"));
    if (!m_icon->IsValidFile())
        return MessageAsker::Warn(title, QStringLiteral("icon文件输入不合适，请检查"));
    const QString listText = m_list->Text();
    if (listText.simplified().isEmpty())
        return MessageAsker::Warn(title, QStringLiteral("文件列表输入不合适，请检查"));

    Json::Value material;
    // JsonCpp stores plain byte strings, so the text goes in as GBK and the finished document is
    // decoded from GBK as a whole further down.
    material["mat_id"] = QStringToGbk(m_idEdit->text());
    material["mat_name"] = QStringToGbk(m_name->Text().simplified());
    material["mat_icon"] = QStringToGbk(m_icon->Text().simplified());
    Json::Value paths(Json::arrayValue);
    // Each piece is a copy, because line breaks are removed from it. "a.uasset||", a line break
    // and "b.uasset||" give two elements and one empty piece that is skipped. Spaces are kept,
    // since they can be part of a path.
    for (QString piece : listText.split(QLatin1String("||"))) {
        piece.remove(QLatin1Char('\n'));
        if (piece.simplified().isEmpty())
            continue;
        Json::Value element;
        element["mat_path"] = QStringToGbk(piece);
        paths.append(element);
    }
    material["path_list"] = paths;
    // Id and text are copied out before Reset empties the fields they come from.
    const QString id = m_idEdit->text();
    const QString text = GbkCodec()->toUnicode(QByteArray::fromStdString(ThisJsonCommon::StyledBytes(material)));
    // The material page's slot runs directly within this emit, so its list is already up to date
    // when the form disappears.
    emit signal_change(id, text);
    Reset();
    hide();
}

// Emits nothing, so the material being edited keeps its stored text. The reset is still needed to
// drop the typed values and unlock the id.
void WindowUE4UploadTool_MatInput::slot_click_cancel()
{
    Reset();
    hide();
}
