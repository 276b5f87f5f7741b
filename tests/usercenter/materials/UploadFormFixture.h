#pragma once

// A material upload form (the current one or the earlier one) shown against
// the stand-in as the designer: reloaded with an argument as the overlay
// shows it, its picture chosen through the dialog and the crop frame, and
// filled so that every check of OK accepts it.

#include "MaterialFormsFixture.h"
#include "support/WaitUntil.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QString>

#include <memory>

// The overlay's key for both upload forms, and the notice's icon for a check
// that fails.
inline constexpr char kUploadFormKey[] = "FormUserUploadMat";
inline constexpr char kUploadErrorIcon[] = ":images/voqvr/notice/ic_notice_error.png";

// Chooses the entry with the text; false when the list has none.
inline bool ChooseText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    box->setCurrentIndex(index);
    return index >= 0;
}

template <class Form>
class UploadFormFixture : public MaterialFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MaterialFormTest::SetUp());
        form = std::make_unique<Form>(nullptr);
        QObject::connect(form.get(), &Form::signal_close_clicked, [this] { ++closes; });
        form->show();
        Reload("");
    }
    void TearDown() override
    {
        form.reset();
        MaterialFormTest::TearDown();
    }

    void Reload(const QString &arguments)
    {
        form->Slot_ReloadThisUI(kUploadFormKey, arguments);
        QApplication::processEvents();
    }

    // The picture through the dialog and the crop frame's OK, as a person
    // chooses it (the frame left over the whole picture).
    void ChoosePicture()
    {
        // The picture is checked and read, and the crop written and shown,
        // off the GUI thread.
        const qint64 shown = form->pictureBox()->pixmap(Qt::ReturnByValue).cacheKey();
        form->choosePictureButton()->click();
        ASSERT_TRUE(WaitUntil([&] { return form->imageHandler()->isVisible(); }));
        form->imageHandler()->Slot_MbtnOkClicked();
        ASSERT_TRUE(WaitUntil([&] { return !form->imageHandler()->isVisible(); }));
        ASSERT_TRUE(WaitUntil([&] { return form->pictureBox()->pixmap(Qt::ReturnByValue).cacheKey() != shown; }));
    }

    // A form every check accepts: the name, a chosen picture, the modern
    // style and the kind under its parent category.
    void FillValidWith(const char *name, const char *parent, const char *kind)
    {
        form->nameField()->setText(QString::fromUtf8(name));
        ASSERT_NO_FATAL_FAILURE(ChoosePicture());
        ASSERT_TRUE(ChooseText(form->styleList(), "现代"));
        ASSERT_TRUE(ChooseText(form->parentCategoryList(), QString::fromUtf8(parent)));
        ASSERT_TRUE(ChooseText(form->subCategoryList(), QString::fromUtf8(kind)));
    }

    std::unique_ptr<Form> form;
    int closes = 0;
};
