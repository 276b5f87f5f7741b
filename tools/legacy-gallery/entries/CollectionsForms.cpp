// The collections host and the album and tag popups. No page of the program
// opens the popups yet, so each entry first stores what the popup reads (the
// model to collect, the album and tags to edit and who asked) as a page
// would.
#include "GalleryRegistry.h"

#include "data/session/Cache_DataDriver.h"
#include "legacy/collections/MainPageCollections.h"
#include "legacy/collections/forms/MainPageCollectionsSubForms.h"
#include "legacy/collections/forms/TagsForms.h"

#include <QPushButton>
#include <QTextCodec>
#include <QTimer>

#include <cstdio>
#include <memory>

// Stands for the album card or page that asked for the tag editor: prints
// the tags it is told on standard output (GBK, "tags heard|…").
class GalleryTagsAsker : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

public slots:
    void slot_ql_tags_reset(QString tags)
    {
        const QByteArray line = QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("tags heard|") + tags);
        std::fprintf(stdout, "%s\n", line.constData());
        std::fflush(stdout);
    }
};

namespace {

const int kCollectionsFormsPageW = 1000;
const int kCollectionsFormsPageH = 680;
// The demo user's model and album the popups work on unless told otherwise.
const int kDemoModel = 8002;
const int kDemoAlbum = 1;

void PrintLine(const QString &text)
{
    const QByteArray line = QTextCodec::codecForName("GBK")->fromUnicode(text);
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

// [code]: the host showing a page code (31601 the albums unless given),
// with a strip below it whose button opens the album popup's create page as
// the album list's "新建相册" would. Each change of the host's page code is
// printed as "collections page|<code>".
QWidget *MakeHost(const QStringList &args)
{
    auto *frame = new QWidget;
    auto *host = new MainPageCollections(frame);
    host->setGeometry(0, 0, kCollectionsFormsPageW, kCollectionsFormsPageH);
    auto *open = new QPushButton(QStringLiteral("新建相册"), frame);
    open->setGeometry(10, kCollectionsFormsPageH + 6, 120, 28);
    frame->resize(kCollectionsFormsPageW, kCollectionsFormsPageH + 40);
    auto *popup = new MainPageCollectionsSubForms(nullptr);
    popup->setWindowTitle(QStringLiteral("MainPageCollectionsSubForms"));
    QObject::connect(frame, &QObject::destroyed, popup, &QObject::deleteLater);
    QObject::connect(open, &QPushButton::clicked, popup, [popup] { popup->ShowPage(2); });
    auto *watch = new QTimer(frame);
    auto shown = std::make_shared<int>(0);
    QObject::connect(watch, &QTimer::timeout, host, [host, shown] {
        if (host->CurrentCode() == *shown)
            return;
        *shown = host->CurrentCode();
        PrintLine(QStringLiteral("collections page|%1").arg(*shown));
    });
    watch->start(100);
    host->SwitchPage(args.isEmpty() ? 31601 : args.value(0).toInt());
    return frame;
}

QWidget *AlbumPopup(int type, const QStringList &args)
{
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetGatherItemId(args.isEmpty() ? kDemoModel : args.value(0).toInt());
    auto *popup = new MainPageCollectionsSubForms(nullptr);
    popup->ShowPage(type);
    return popup;
}

// [model id]: the "收藏到：" chooser collecting the model.
QWidget *MakeGather(const QStringList &args)
{
    return AlbumPopup(1, args);
}

// The album create page opened directly.
QWidget *MakeCreate(const QStringList &args)
{
    return AlbumPopup(2, args);
}

QWidget *TagPopup(int type, const QStringList &args)
{
    auto *popup = new TagsForms(nullptr);
    auto *asker = new GalleryTagsAsker(popup);
    asker->hide();
    Cache_DataDriver *cache = MMSCMibSingleton<Cache_DataDriver>::instance();
    cache->SetClickedTag(args.value(0, QString::number(kDemoAlbum)).toInt(), args.value(1, QStringLiteral("现代,客厅")),
                         asker);
    cache->SetGatherItemId(kDemoModel);
    popup->ShowPage(type);
    return popup;
}

// [album id [tags text]]: the tag editor opened directly.
QWidget *MakeTags(const QStringList &args)
{
    return TagPopup(2, args);
}

// [album id [tags text]]: the tag popup's album chooser.
QWidget *MakeTagsGather(const QStringList &args)
{
    return TagPopup(1, args);
}

const bool collectionsFormsRegistered =
    gallery::Register({"MainPageCollections", "[code] the collections host (31601 albums, 31602 one album, "
                                              "31603 collected in no album, 31604 local)",
                       MakeHost}) &&
    gallery::Register({"MainPageCollectionsSubForms", "[model id] the album popup on its collect chooser", MakeGather}) &&
    gallery::Register({"MainPageCollections_CreateForm", "the album popup's create page, opened directly", MakeCreate}) &&
    gallery::Register({"TagsForms", "[album id [tags]] the tag popup's tag editor, opened directly", MakeTags}) &&
    gallery::Register({"Tags_GatherForm", "[album id [tags]] the tag popup's album chooser", MakeTagsGather});

} // namespace

#include "CollectionsForms.moc"
