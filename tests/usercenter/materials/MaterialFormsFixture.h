#pragma once

// The material forms against the stand-in's demo data, signed in as the demo
// designer (both sessions): the styles, the category tree and the user's
// groups loaded as the sign-in loads them, the notice bubble recorded, the
// file dialog answered with a picture made for the test.

#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "platform-sim/MaterialState.h"
#include "shell/SignedInHubTest.h"
#include "support/KeyTyping.h"
#include "support/NoticeRecorder.h"
#include "app/helpers/MessageAsker.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

void VoqInitResources();

class MaterialFormTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        vr = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        // The category tree is built once a session: start from this test's.
        vr->ResetUserData();
        hub->LoadMaterialDataAfterLogin();
        notice = std::make_unique<NoticeRecorder>();
        hub->RegisterUi(notice.get(), UiDriverManager::UiActionNotice);
        // 402 x 300: the chooser shows it at its own size, so the crop is exact.
        picture = MakePicture("pictures/tile.png", 402, 300);
        previousPicker = MessageAsker::SetFilePicker([this](const QString &caption, const QString &folder,
                                                            const QString &filter) {
            pickerCalls.push_back({caption, folder, filter});
            return nextPick;
        });
        nextPick = picture;
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(0);
        server->sim().clearRequests();
    }
    void TearDown() override
    {
        MessageAsker::SetFilePicker(previousPicker);
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(0);
        notice.reset();
        SignedInHubTest::TearDown();
    }

    // A picture of w x h below the test's HOME: its left half red, its right
    // half blue.
    QString MakePicture(const QString &relative, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(220, 20, 20));
        for (int y = 0; y < h; ++y)
            for (int x = w / 2; x < w; ++x)
                image.setPixel(x, y, qRgb(20, 20, 220));
        const QString path = home.path() + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Types the text into the field key by key, as a person would; the
    // field's validator decides what stays.
    static void Type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        TypeKeys(field, text);
    }

    std::vector<sim::RecordedRequest> Sent(const std::string &restPath)
    {
        return server->sim().requestsTo("/rest/" + restPath);
    }
    // Every upload, update, rename or group request so far.
    int MaterialWrites()
    {
        int n = 0;
        for (const auto &r : server->sim().requests())
            n += r.method != "GET" ? 1 : 0;
        return n;
    }

    template <class F>
    auto WithMaterials(F f)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return f(server->sim().area<sim::MaterialState>());
    }

    struct PickerCall
    {
        QString caption, folder, filter;
    };

    Voq_VR_DataDriver *vr = nullptr;
    std::unique_ptr<NoticeRecorder> notice;
    QString picture;
    QString nextPick;
    std::vector<PickerCall> pickerCalls;
    MessageAsker::FilePicker previousPicker;
};
