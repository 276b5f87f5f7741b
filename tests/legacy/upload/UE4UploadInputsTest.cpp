// The UE4 upload tools' input widgets: the path field's validity test, file
// drops on the field and on the list (real drag-enter and drop events with
// "text/uri-list" data), the material input's checks, its JSON text and the
// "||" list, and the material editor's add, edit and delete.
#include "legacy/upload/UE4UploadFileFilter.h"
#include "legacy/upload/WindowUE4UploadTool_MatEdit.h"
#include "legacy/upload/WindowUE4UploadTool_MatInput.h"
#include "legacy/upload/WindowUE4UploadTool_SelectBatchPathEdit.h"
#include "legacy/upload/WindowUE4UploadTool_SelectPathLineEdit.h"
#include "support/AnsweringAsker.h"
#include "support/DataDirTest.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTextDocument>
#include <QUrl>

#include <json/json.h>

#include <vector>

// A named namespace: the fixture bears the name of the upload's inputs (UE4UploadPackage.h),
// which other tests of the program use.
namespace ue4inputstest {

// The filter used by most tests here; it names the single suffix uasset.
const QString kUe4 = QStringLiteral("UE4 Files (*.uasset)");

// Files and Drop belong together: Files allocates the drag data and Drop deletes it after sending.
// DataDirTest gives each test a folder for real files, which the validity test needs, and the
// asker collects the messages the widgets raise.
class UE4UploadInputs : public DataDirTest
{
protected:
    // A drag that enters the widget and drops, as the desktop sends them;
    // whether the enter was accepted.
    static bool Drop(QWidget *target, QMimeData *data)
    {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        const bool accepted = enter.isAccepted();
        // As on a desktop, a widget that refuses the enter gets no drop. The result speaks of the
        // enter alone, so it is also true when the drop that follows takes none of the files.
        if (accepted) {
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &drop);
        }
        // Neither event owns the data, and both point to it, so it is deleted after the last one.
        // The caller must not use its pointer again.
        delete data;
        return accepted;
    }
    // Sets local file URLs, which QMimeData offers as "text/uri-list". The data belongs to the
    // caller until it is passed to Drop.
    static QMimeData *Files(const QStringList &paths)
    {
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    }
    static Json::Value Parse(const QString &text)
    {
        Json::Value value;
        Json::Reader().parse(text.toStdString(), value);
        return value;
    }
    AnsweringAsker asker;
};

TEST_F(UE4UploadInputs, APathIsValidWhenItExistsAndItsWholeSuffixStandsInTheFilter)
{
    // The files really exist, so a row that names one can fail only by its suffix. missing.uasset
    // is not made and has the right suffix, so it fails for its absence.
    MakeFile("c/Chair.uasset", "x");
    MakeFile("c/Chair.UASSET", "x");
    MakeFile("c/model.lod0.uasset", "x");
    MakeFile("c/README", "x");
    MakeFile("c/cover.jpeg", "x");
    const struct
    {
        QString text;
        QString filter;
        bool valid;
    } rows[] = {
        {home.path() + "/c/Chair.uasset", kUe4, true},
        {home.path() + "/c/Chair.UASSET", kUe4, false},        // the suffix test is case-sensitive
        {home.path() + "/c/model.lod0.uasset", kUe4, false},   // its complete suffix is lod0.uasset
        {home.path() + "/c/README", kUe4, false},              // no dot: no suffix, so of no named type
        {home.path() + "/c/missing.uasset", kUe4, false},
        {"   ", kUe4, false},
        {"", kUe4, false},
        {home.path() + "/c/cover.jpeg", "Image Files (*.jpg *.jpeg *.png *.bmp)", true},
        {home.path() + "/c/Chair.uasset", "TXT Files (*.txt)", false},
    };
    for (const auto &row : rows) {
        // The filter is given to the constructor, so each row needs its own field.
        WindowUE4UploadTool_SelectPathLineEdit field(row.filter, nullptr);
        field.SetText(row.text);
        EXPECT_EQ(field.IsValidFile(), row.valid) << row.text.toStdString();
    }
    // A field built without a filter is a plain text field: its choose button is hidden and it
    // takes no drops. Giving a filter turns on both.
    WindowUE4UploadTool_SelectPathLineEdit plain(nullptr);
    plain.SetLabelText("名字");
    EXPECT_TRUE(plain.chooseButton()->isHidden());
    EXPECT_FALSE(plain.acceptDrops());
    WindowUE4UploadTool_SelectPathLineEdit withButton(kUe4, nullptr);
    EXPECT_FALSE(withButton.chooseButton()->isHidden());
    EXPECT_TRUE(withButton.acceptDrops());
}

TEST_F(UE4UploadInputs, AFilterNamesTheSuffixesOfItsPatternsInsideTheParentheses)
{
    // A suffix counts when it follows "*." inside parentheses and has no wildcard in it. Blanks
    // and tabs separate patterns, and several groups add up in order. In the "Odd" row each
    // pattern breaks this: "*.*" and "*.ua?" have wildcards, "uasset" and "x.txt" do not begin
    // with "*.", and "*." has nothing after it.
    const struct
    {
        QString filter;
        QStringList suffixes;
    } rows[] = {
        {kUe4, {"uasset"}},
        {"Image Files (*.jpg *.jpeg *.png *.bmp)", {"jpg", "jpeg", "png", "bmp"}},
        {"UE4 (*.uasset);;Text  ( *.txt\t*.ini )", {"uasset", "txt", "ini"}},
        {"All Files (*)", {}},
        {"Odd (*.* *.ua? uasset *. x.txt)", {}},
        {"*.uasset", {}},  // a pattern outside parentheses names nothing
        {"", {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(UE4UploadFileFilter::Suffixes(row.filter), row.suffixes) << row.filter.toStdString();
}

TEST_F(UE4UploadInputs, TheMaterialInputTakesOnlyDroppedFilesOfTheTypeItsFilterNames)
{
    // Each name is dropped on the material input's icon field and on its file
    // list, and the icon field's validity test is asked of it: the three go
    // by the same rule.
    const struct
    {
        const char *name;
        bool taken;
    } rows[] = {
        {"a.uasset", true},
        {"Chair_01.uasset", true},
        {"a", false},             // no suffix
        {"a.UE4", false},         // words of the filter's description
        {"a.Files", false},
        {"a.uas", false},         // part of a named suffix
        {"a.sset", false},
        {"a.uasset.bak", false},  // the complete suffix is uasset.bak
        {"a.b.uasset", false},    // the complete suffix is b.uasset
        {"a.*.uasset", false},    // the pattern itself is no suffix
        {"a.(", false},
        {"x.UASSET", false},      // suffixes compare case-sensitively
        {"a.txt", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = MakeFile(QStringLiteral("drops/") + QString::fromUtf8(row.name), "x");
        // The rule itself is asked first, then the widgets that rely on it, so a failure shows
        // whether the rule or its use is wrong.
        EXPECT_EQ(UE4UploadFileFilter::Accepts(kUe4, path), row.taken);
        // A new input for each name, so the empty text expected after a refused file cannot be
        // hidden by one taken earlier.
        WindowUE4UploadTool_MatInput input(nullptr);
        // True for the refused names too: the enter is accepted because the data holds files, and
        // the suffix decides at the drop whether the text changes.
        EXPECT_TRUE(Drop(input.iconField(), Files({path})));
        EXPECT_EQ(input.iconField()->Text(), row.taken ? path : QString());
        // Setting the text goes past the drop's test, so the field now holds even a refused path
        // and IsValidFile has to judge it alone.
        input.iconField()->SetText(path);
        EXPECT_EQ(input.iconField()->IsValidFile(), row.taken);
        EXPECT_TRUE(Drop(input.fileList(), Files({path})));
        // The list ends each path it takes with "||", so one file already carries the separator.
        EXPECT_EQ(input.fileList()->Text(), row.taken ? path + "||" : QString());
    }
}

TEST_F(UE4UploadInputs, AFieldWithSeveralTypesTakesEachNamedSuffixAndNoPartOfOne)
{
    // Four suffixes in one filter give more ways for a partial match: "jp" begins two of them and
    // "pe" stands inside jpeg. "c.jpg.png" fails although both parts are named, because its
    // complete suffix is jpg.png.
    const QString images = QStringLiteral("Image Files (*.jpg *.jpeg *.png *.bmp)");
    const struct
    {
        const char *name;
        bool taken;
    } rows[] = {
        {"c.jpg", true}, {"c.jpeg", true}, {"c.png", true}, {"c.bmp", true},
        {"c.jp", false}, {"c.pe", false},  {"c.Image", false}, {"c.jpg.png", false}, {"c.PNG", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = MakeFile(QStringLiteral("images/") + QString::fromUtf8(row.name), "x");
        WindowUE4UploadTool_SelectPathLineEdit field(images, nullptr);
        EXPECT_TRUE(Drop(&field, Files({path})));
        EXPECT_EQ(field.Text(), row.taken ? path : QString());
    }
}

TEST_F(UE4UploadInputs, TheChooserAsksWithTheFilterAndJoinsDoubleSlashes)
{
    QStringList asked;
    // The picker captures this by reference, so changing it later changes what the next choice
    // returns.
    QString answer = "/data//Content//Chair.uasset";
    // Stands in for the file dialog and notes what it is asked with. SetFilePicker returns the
    // picker it replaced, which is put back at the end because the setting is shared by the whole
    // program.
    const auto previous = MessageAsker::SetFilePicker([&](const QString &caption, const QString &folder,
                                                          const QString &filter) {
        asked << caption << folder << filter;
        return answer;
    });
    WindowUE4UploadTool_SelectPathLineEdit field(kUe4, nullptr);
    field.chooseButton()->click();
    // The dialog opens with an empty start folder and gets the field's own filter unchanged.
    EXPECT_EQ(asked, (QStringList{"选择文件", "", kUe4}));
    EXPECT_EQ(field.Text(), "/data/Content/Chair.uasset");
    answer.clear();  // cancelled: the text stays
    field.slot_click_choose_dir();
    EXPECT_EQ(field.Text(), "/data/Content/Chair.uasset");
    MessageAsker::SetFilePicker(previous);
}

TEST_F(UE4UploadInputs, DropsTakeTheFirstFileOfAnAcceptedType)
{
    const QString a = MakeFile("d/A.uasset", "a");
    const QString b = MakeFile("d/B.uasset", "b");
    const QString c = MakeFile("d/C.uasset", "c");
    const QString txt = MakeFile("d/notes.txt", "t");

    WindowUE4UploadTool_SelectPathLineEdit field(kUe4, nullptr);
    // Three files are offered, but the field holds one path and takes the first.
    EXPECT_TRUE(Drop(&field, Files({a, b, c})));
    EXPECT_EQ(field.Text(), a);
    EXPECT_TRUE(Drop(&field, Files({txt})));  // wrong type: refused, text unchanged
    EXPECT_EQ(field.Text(), a);
    // This data has no URLs, so the enter itself is refused and no drop is sent, unlike the text
    // file above, whose enter is accepted.
    auto *plainText = new QMimeData;
    plainText->setText("just text");
    EXPECT_FALSE(Drop(&field, plainText));
    EXPECT_EQ(field.Text(), a);

    // The list differs from the field in adding to its text instead of replacing it. It also takes
    // one file for each drop, so the three offered here leave a single entry.
    WindowUE4UploadTool_SelectBatchPathEdit list(nullptr);
    list.SetFilter(kUe4);
    EXPECT_TRUE(Drop(&list, Files({a, b, c})));
    EXPECT_EQ(list.Text(), a + "||");
    EXPECT_TRUE(Drop(&list, Files({txt})));
    EXPECT_TRUE(Drop(&list, Files({b})));
    // The second taken drop starts a new line after the first "||". The refused text file in
    // between leaves no empty line.
    EXPECT_EQ(list.Text(), a + "||\n" + b + "||");
    WindowUE4UploadTool_SelectBatchPathEdit unfiltered(nullptr);
    EXPECT_TRUE(Drop(&unfiltered, Files({a})));  // no accepted suffix: nothing is taken
    EXPECT_EQ(unfiltered.Text(), "");
}

TEST_F(UE4UploadInputs, TheMaterialInputChecksInItsOrderAndKeepsTheForm)
{
    const QString icon = MakeFile("m/Icon.uasset", "i");
    // Each row spoils one value and leaves the others good, so the message shows which check has
    // spoken.
    const struct
    {
        const char *name;
        QString id, matName, iconPath, list;
        QString error;
    } rows[] = {
        {"no id", "", "木头", icon, "/a.uasset||", "请输入合适的ID"},
        {"blank name", "m1", "   ", icon, "/a.uasset||", "名字输入不合适，请检查"},
        {"icon missing", "m1", "木头", home.path() + "/m/none.uasset", "/a.uasset||", "icon文件输入不合适，请检查"},
        {"icon upper case", "m1", "木头", MakeFile("m/Icon.UASSET", "i"), "/a.uasset||", "icon文件输入不合适，请检查"},
        {"empty list", "m1", "木头", icon, " \n ", "文件列表输入不合适，请检查"},
    };
    for (const auto &row : rows) {
        WindowUE4UploadTool_MatInput input(nullptr);
        int emitted = 0;
        QObject::connect(&input, &WindowUE4UploadTool_MatInput::signal_change, [&](QString, QString) { ++emitted; });
        input.show();
        // setText does not consult the field's validator, so the empty id reaches the check behind
        // the OK button.
        input.idEdit()->setText(row.id);
        input.nameField()->SetText(row.matName);
        input.iconField()->SetText(row.iconPath);
        input.fileList()->SetText(row.list);
        // The asker serves all rows, so it is emptied before the click; the count of 1 then
        // belongs to this row.
        asker.clear();
        input.okButton()->click();
        ASSERT_EQ(asker.questions().size(), 1) << row.name;
        EXPECT_EQ(asker.questions()[0].title, "错误：") << row.name;
        EXPECT_EQ(asker.questions()[0].text, row.error) << row.name;
        EXPECT_EQ(emitted, 0) << row.name;
        // After an error the form stays open with what was typed, and signal_change is not sent,
        // so the user can correct the one value.
        EXPECT_TRUE(input.isVisible()) << row.name;
        EXPECT_EQ(input.nameField()->Text(), row.matName) << row.name;
    }
    // Only letters and digits can be typed as the id.
    WindowUE4UploadTool_MatInput input(nullptr);
    // validate() takes the text and the cursor position by reference because a validator may
    // change them, so both have to be variables.
    int pos = 0;
    QString typed = "木a";
    EXPECT_EQ(input.idEdit()->validator()->validate(typed, pos), QValidator::Invalid);
    typed = "Mat01";
    EXPECT_EQ(input.idEdit()->validator()->validate(typed, pos), QValidator::Acceptable);
}

TEST_F(UE4UploadInputs, TheFileListSplitsAtDoubleBarsAndSkipsBlankPieces)
{
    const QString icon = MakeFile("m/Icon.uasset", "i");
    // "||" separates the paths, and line breaks are removed wherever they stand, so
    // "/A.ua\nsset||" becomes "/A.uasset". A piece of blanks is dropped, as is the empty piece
    // after a last "||", but a real path is not trimmed: " /A.uasset" keeps its blank.
    const struct
    {
        const char *name;
        QString list;
        std::vector<std::string> paths;
    } rows[] = {
        {"two drops", "/P/Content/A.uasset||\n/P/Content/B.uasset||", {"/P/Content/A.uasset", "/P/Content/B.uasset"}},
        {"blank piece", "/A.uasset|| ||/B.uasset||", {"/A.uasset", "/B.uasset"}},
        {"leading blank kept", " /A.uasset||", {" /A.uasset"}},
        {"no bars", "/A.uasset", {"/A.uasset"}},
        {"line break inside", "/A.ua\nsset||", {"/A.uasset"}},
    };
    for (const auto &row : rows) {
        WindowUE4UploadTool_MatInput input(nullptr);
        QString id, text;
        QObject::connect(&input, &WindowUE4UploadTool_MatInput::signal_change, [&](QString i, QString t) {
            id = i;
            text = t;
        });
        input.show();
        input.idEdit()->setText("m7");
        // The name is tidied on the way into the JSON: blanks at the ends go and a run inside
        // becomes one, so "  木  头 " is written as "木 头".
        input.nameField()->SetText("  木  头 ");
        input.iconField()->SetText(icon);
        input.fileList()->SetText(row.list);
        input.okButton()->click();
        EXPECT_TRUE(asker.questions().isEmpty()) << row.name;
        EXPECT_EQ(id, "m7") << row.name;
        const Json::Value material = Parse(text);
        EXPECT_EQ(material["mat_id"].asString(), "m7");
        EXPECT_EQ(material["mat_name"].asString(), "木 头");
        EXPECT_EQ(material["mat_icon"].asString(), icon.toStdString());
        std::vector<std::string> paths;
        // Each path is an object with a mat_path key, not a bare string in the array.
        for (const Json::Value &element : material["path_list"])
            paths.push_back(element["mat_path"].asString());
        EXPECT_EQ(paths, row.paths) << row.name;
        // A confirmed form hides and empties itself, with the id open for typing, so it is ready
        // for the next material.
        EXPECT_FALSE(input.isVisible()) << row.name;
        EXPECT_TRUE(input.idEdit()->isEnabled());
        EXPECT_EQ(input.idEdit()->text(), "");
    }
}

// Checks that SetData undoes what the OK button writes: a material that is opened and confirmed
// without changes must give the same text, Chinese names included.
TEST_F(UE4UploadInputs, AMaterialSurvivesFillingAndConfirmingUnchanged)
{
    const QString icon = MakeFile("材质/Icon.uasset", "i");
    WindowUE4UploadTool_MatInput input(nullptr);
    QString first, second;
    // The first signal fills first and later ones fill second, so the texts before and after the
    // refill can be compared.
    QObject::connect(&input, &WindowUE4UploadTool_MatInput::signal_change,
                     [&](QString, QString t) { (first.isEmpty() ? first : second) = t; });
    input.show();
    input.idEdit()->setText("wood");
    input.nameField()->SetText("木头");
    input.iconField()->SetText(icon);
    input.fileList()->SetText("/P/Content/木/A.uasset||\n/P/Content/B.uasset||");
    input.okButton()->click();
    ASSERT_FALSE(first.isEmpty());
    // The styled writer's layout, keys in order, the GBK text as it is.
    EXPECT_TRUE(first.startsWith("{\n   \"mat_icon\" : \"" + icon + "\",\n   \"mat_id\" : \"wood\",\n   \"mat_name\" : \"木头\",\n   \"path_list\" : [\n"))
        << first.toStdString();

    input.SetData(first);
    // SetData fills the id and LockId bars it from being typed over; editing a material must not
    // change the key it is kept under.
    input.LockId();
    EXPECT_FALSE(input.idEdit()->isEnabled());
    EXPECT_EQ(input.idEdit()->text(), "wood");
    // The refilled list joins its paths with "||" and no line break, unlike the text typed above.
    // The JSON still comes out the same, because line breaks play no part in the split.
    EXPECT_EQ(input.fileList()->Text(), "/P/Content/木/A.uasset||/P/Content/B.uasset||");
    input.show();
    input.okButton()->click();
    EXPECT_EQ(second, first);
    // Confirming also takes the lock away, so it does not carry over to the next use of the same
    // form.
    EXPECT_TRUE(input.idEdit()->isEnabled());

    // A text that does not parse changes nothing; cancelling resets and emits nothing.
    input.nameField()->SetText("kept");
    input.SetData("{not json");
    EXPECT_EQ(input.nameField()->Text(), "kept");
    input.SetData(first);
    input.LockId();
    input.cancelButton()->click();
    EXPECT_TRUE(input.idEdit()->isEnabled());
    EXPECT_EQ(input.idEdit()->text(), "");
    EXPECT_EQ(input.nameField()->Text(), "");
    EXPECT_TRUE(second == first);
}

// Walks one page through adding, replacing, editing, deleting and resetting. The steps build on
// each other: the later ones rely on b2, a1 and c3 standing in rows 0, 1 and 2.
TEST_F(UE4UploadInputs, TheEditorKeepsOneRowPerIdOrderedById)
{
    const QString icon = MakeFile("m/Icon.uasset", "i");
    WindowUE4UploadTool_MatEdit page(nullptr);
    page.resize(567, 400);
    page.show();
    EXPECT_EQ(page.GetLayerCountText(), "1");
    // Adds a material the way a user does, through the page's button and the input form it opens,
    // and not by calling into the page.
    auto add = [&](const QString &id, const QString &name) {
        page.addButton()->click();
        WindowUE4UploadTool_MatInput *input = page.input();
        EXPECT_TRUE(input->isVisible());
        // The input covers the whole page, whose size was set to 567 by 400 above.
        EXPECT_EQ(input->geometry(), QRect(0, 0, 567, 400));
        input->idEdit()->setText(id);
        input->nameField()->SetText(name);
        input->iconField()->SetText(icon);
        input->fileList()->SetText("/P/Content/" + name + ".uasset||");
        input->okButton()->click();
    };
    add("b2", "second");
    add("a1", "first");
    add("c3", "third");
    ASSERT_EQ(page.list()->count(), 3);
    // The map is sorted by id, while the list below it keeps the order b2, a1, c3. A row's number
    // therefore cannot be used as a place in the map.
    EXPECT_EQ(page.GetMatMap().keys(), (QStringList{"a1", "b2", "c3"}));
    EXPECT_EQ(page.list()->item(0)->data(Qt::UserRole).toString(), "b2");  // the list keeps the order of adding
    EXPECT_EQ(page.list()->item(0)->toolTip(), Qt::convertFromPlainText("b2"));
    // The material's JSON text runs over several lines, but the row text must stay on one.
    EXPECT_FALSE(page.list()->item(0)->text().contains('\n'));

    // Adding a known id replaces its row and entry.
    add("b2", "again");
    ASSERT_EQ(page.list()->count(), 3);
    // The row is renewed in its old place: b2 is still row 0, and the count stays 3.
    EXPECT_TRUE(page.list()->item(0)->text().contains("again"));
    EXPECT_TRUE(page.GetMatMap().value("b2").contains("again"));

    // Edit without a selection acts as add: the empty, editable input.
    page.list()->clearSelection();
    page.editButton()->click();
    EXPECT_TRUE(page.input()->isVisible());
    EXPECT_TRUE(page.input()->idEdit()->isEnabled());
    EXPECT_EQ(page.input()->idEdit()->text(), "");
    // Cancelling leaves the list as it was; the counts checked further down still find three rows.
    page.input()->cancelButton()->click();

    // Edit with a selection fills the input and locks the id.
    page.list()->item(2)->setSelected(true);
    page.editButton()->click();
    EXPECT_EQ(page.input()->idEdit()->text(), "c3");
    EXPECT_FALSE(page.input()->idEdit()->isEnabled());
    page.input()->nameField()->SetText("third renamed");
    page.input()->okButton()->click();
    // With the id locked, the changed material comes back under c3 and replaces its entry instead
    // of adding a fourth.
    EXPECT_TRUE(page.GetMatMap().value("c3").contains("third renamed"));
    EXPECT_EQ(page.list()->count(), 3);

    // Delete with two rows selected removes only the first of them.
    page.list()->clearSelection();
    // Rows 1 and 2 are a1 and c3. The first of them, a1, goes, which leaves b2 and c3.
    page.list()->item(1)->setSelected(true);
    page.list()->item(2)->setSelected(true);
    page.deleteButton()->click();
    EXPECT_EQ(page.GetMatMap().keys(), (QStringList{"b2", "c3"}));
    ASSERT_EQ(page.list()->count(), 2);
    page.list()->clearSelection();
    page.deleteButton()->click();  // nothing selected: nothing happens
    EXPECT_EQ(page.list()->count(), 2);

    // The count takes 1 to 999; back keeps everything; reset empties the page.
    int pos = 0;
    QString count = "1000";
    EXPECT_EQ(page.layerCountEdit()->validator()->validate(count, pos), QValidator::Invalid);
    // An emptied count is given back as empty text and not replaced by the "1" the page starts
    // with, so a caller has to expect it.
    page.layerCountEdit()->setText("");
    EXPECT_EQ(page.GetLayerCountText(), "");
    // Going back just hides the page; rows and entries stay until Reset, which also brings the
    // count back to "1".
    page.backButton()->click();
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.list()->count(), 2);
    page.Reset();
    EXPECT_EQ(page.GetLayerCountText(), "1");
    EXPECT_TRUE(page.GetMatMap().isEmpty());
    EXPECT_EQ(page.list()->count(), 0);
}

} // namespace ue4inputstest
