// Draws every picture the program compiles in. Run at build time with the
// output folder as its only argument; writes the pictures and resources.qrc.
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <vector>

#include "GeneratedPicture.h"
#include "PictureKit.h"
#include "GifWriter.h"

namespace {


// Frame 0 normal, 1 hover, 2 pressed, 3 disabled: the usual order of button strips.
QColor frameTint(int frame)
{
    // Both strips below replace the tint of frame 0 with grey, so they take just the hover,
    // pressed and disabled colours from here. An index outside 1 to 3 gives the plain primary
    // colour.
    switch (frame) {
    case 1: return kPrimary.lighter(115);
    case 2: return kPrimary.darker(115);
    case 3: return QColor(190, 190, 190);
    default: return kPrimary;
    }
}

// Serves both the 64 and the 16 pixel icon, so its main measures come from r: the corner radius is
// 12.8 or 3.2, the letter size 26 or 6 pixels after int() cuts the fraction.
void drawAppIcon(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kPrimary);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), r.width() / 5.0, r.height() / 5.0);
    p.setPen(Qt::white);
    // Qt substitutes another family when this one is not installed, so the letters can look
    // different on another build machine.
    QFont f("WenQuanYi Micro Hei");
    f.setPixelSize(int(r.height() * 0.42));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, "VR");
}

void drawCloseStrip(QPainter &p, const QRect &r, int frame)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(frame == 0 ? QColor(120, 120, 120) : frameTint(frame), 2));
    // Keeps the middle third of the cell: with 30 pixels the cross runs from 10 to 19 inside the
    // frame.
    QRect c = r.adjusted(r.width() / 3, r.height() / 3, -r.width() / 3, -r.height() / 3);
    p.drawLine(c.topLeft(), c.bottomRight());
    p.drawLine(c.topRight(), c.bottomLeft());
}

void drawMinStrip(QPainter &p, const QRect &r, int frame)
{
    p.setPen(QPen(frame == 0 ? QColor(120, 120, 120) : frameTint(frame), 2));
    // In a 30 pixel cell this is a level line from x 10 to 19 at y 14, as wide as the cross of the
    // close button.
    p.drawLine(r.left() + r.width() / 3, r.center().y(), r.right() - r.width() / 3, r.center().y());
}

// Corner marks of list items: a tick for the selected item, a dot on hover.
void drawSelectMark(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kPrimary);
    // QRect's right and bottom are one less than the outer edge, so the added points push the
    // corners out to (16, 0) and (16, 16); without them the triangle would stop a pixel short.
    p.drawPolygon(QPolygon({r.topLeft(), r.topRight() + QPoint(1, 0), r.bottomRight() + QPoint(1, 1)}));
    p.setPen(QPen(Qt::white, 1.5));
    // The width scales the heights of the tick as well, so the cell has to be square.
    const int w = r.width();
    p.drawLine(QPointF(r.left() + w * 0.55, r.top() + w * 0.28), QPointF(r.left() + w * 0.68, r.top() + w * 0.42));
    p.drawLine(QPointF(r.left() + w * 0.68, r.top() + w * 0.42), QPointF(r.left() + w * 0.9, r.top() + w * 0.14));
}

// The same corner triangle as the selected mark, in a lighter tint and without a tick, so both
// fill the same place when the style sheet swaps them.
void drawHoverMark(QPainter &p, const QRect &r, int)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kPrimary.lighter(130));
    p.drawPolygon(QPolygon({r.topLeft(), r.topRight() + QPoint(1, 0), r.bottomRight() + QPoint(1, 1)}));
}

// Style sheets compiled in beside the pictures.
struct Text {
    // Relative to the output folder; the same string becomes the file's name in resources.qrc.
    QString path;
    QString content;
};

// main calls this twice, first to check the names and later to write the files, so it must return
// the same list each time. The sheet loads two pictures of basePictures() by their resource names;
// rename them in both places.
std::vector<Text> texts()
{
    return {
        {"css/pk_listview.qss",
         "QListView, QTableView {\n"
         "    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f0f0f0, stop:1 #f0f0f0);\n"
         "}\n"
         "QListView::item {\n"
         "    padding: 2px;\n"
         "}\n"
         "QListView::item:selected, QListView::item:selected:active {\n"
         "    border: 1px solid #799eca;\n"
         "    background-image: url(:/images/sys_mouse_select.png);\n"
         "    background-position: top right;\n"
         "    background-repeat: no-repeat;\n"
         "    color: #666666;\n"
         "    padding: 0px;\n"
         "}\n"
         "QListView::item:selected:!active {\n"
         "    padding: 0px;\n"
         "}\n"
         "QListView::item:hover, QTableView::item:hover {\n"
         "    background-image: url(:/images/sys_mouse_on.png);\n"
         "    background-position: top right;\n"
         "    background-repeat: no-repeat;\n"
         "    border: 1px solid #799eca;\n"
         "    padding: 0px;\n"
         "}\n"},
    };
}

std::vector<Picture> basePictures()
{
    return {
        {"images/app_icon.png", {64, 64}, 1, drawAppIcon},
        {"images/tray_icon.png", {16, 16}, 1, drawAppIcon},
        {"images/btn_close.png", {4 * 30, 30}, 4, drawCloseStrip},
        {"images/btn_min.png", {4 * 30, 30}, 4, drawMinStrip},
        {"images/sys_mouse_select.png", {16, 16}, 1, drawSelectMark},
        {"images/sys_mouse_on.png", {16, 16}, 1, drawHoverMark},
    };
}

std::vector<Picture> pictures()
{
    // The order here is the order of drawing and of the entries in resources.qrc. A family that is
    // not appended here is not drawn. Each loop may move from its elements because the returned
    // vector is a temporary that lives until that loop ends.
    std::vector<Picture> all = basePictures();
    for (Picture &p : KitAndLoginPictures())
        all.push_back(std::move(p));
    for (Picture &p : UpdaterPictures())
        all.push_back(std::move(p));
    for (Picture &p : DownloadItemPictures())
        all.push_back(std::move(p));
    for (Picture &p : ModelFilePictures())
        all.push_back(std::move(p));
    for (Picture &p : RegisterAndRecoveryPictures())
        all.push_back(std::move(p));
    for (Picture &p : ListAndCardPictures())
        all.push_back(std::move(p));
    for (Picture &p : MainWindowPictures())
        all.push_back(std::move(p));
    for (Picture &p : FrandlePictures())
        all.push_back(std::move(p));
    for (Picture &p : AccountPictures())
        all.push_back(std::move(p));
    for (Picture &p : ScenePictures())
        all.push_back(std::move(p));
    for (Picture &p : UserCenterScenePictures())
        all.push_back(std::move(p));
    for (Picture &p : LibraryFilterPictures())
        all.push_back(std::move(p));
    for (Picture &p : NewsPictures())
        all.push_back(std::move(p));
    for (Picture &p : OlderKitPictures())
        all.push_back(std::move(p));
    for (Picture &p : OlderKitIIPictures())
        all.push_back(std::move(p));
    for (Picture &p : LegacyCollectionsPictures())
        all.push_back(std::move(p));
    for (Picture &p : AlbumSquarePictures())
        all.push_back(std::move(p));
    for (Picture &p : BrowsePictures())
        all.push_back(std::move(p));
    for (Picture &p : MaterialPictures())
        all.push_back(std::move(p));
    for (Picture &p : UploadFormPictures())
        all.push_back(std::move(p));
    for (Picture &p : Ue4UploadPictures())
        all.push_back(std::move(p));
    for (Picture &p : MaxToolsPictures())
        all.push_back(std::move(p));
    for (Picture &p : SideWindowPictures())
        all.push_back(std::move(p));
    for (Picture &p : LegacyBarsPictures())
        all.push_back(std::move(p));
    for (Picture &p : PlanPictures())
        all.push_back(std::move(p));
    for (Picture &p : PanoramaPictures())
        all.push_back(std::move(p));
    for (Picture &p : CarriedPictures())
        all.push_back(std::move(p));
    for (Picture &p : MyMaterialsPictures())
        all.push_back(std::move(p));
    for (Picture &p : SideMenuPictures())
        all.push_back(std::move(p));
    for (Picture &p : TaskPagesPictures())
        all.push_back(std::move(p));
    for (Picture &p : CollectionsFormPictures())
        all.push_back(std::move(p));
    for (Picture &p : CollectionsAlbumPictures())
        all.push_back(std::move(p));
    for (Picture &p : MiniWindowPictures())
        all.push_back(std::move(p));
    return all;
}

// The paths named more than once, each once, in the order of their second naming.
QStringList RepeatedPaths(const QStringList &paths)
{
    // The set answers quickly whether a path was met before, while the list keeps the order. For
    // a, b, a, b, a the result is a, b. Strings are compared exactly, so two spellings of one path
    // count as different.
    QSet<QString> seen;
    QStringList repeated;
    for (const QString &path : paths) {
        if (!seen.contains(path))
            seen.insert(path);
        else if (!repeated.contains(path))
            repeated << path;
    }
    return repeated;
}

} // namespace

// Collects pictures, animations and style sheets, refuses repeated paths, then writes each kind
// and lastly resources.qrc, which lists what was written. Exit codes: 0 done, 1 a file could not
// be written, 2 no output folder given, 3 a path named twice. A return of 1 leaves the files
// written so far in the folder.
int main(int argc, char **argv)
{
    // Has to exist before anything is drawn, as Qt needs it for fonts. It also takes Qt's own
    // options, such as -platform, out of argc and argv, so the count below sees what remains.
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const std::vector<Picture> all = pictures();
    // Animations stay apart from the pictures because they carry a palette and a delay and go
    // through GifWriter instead of QImage::save.
    std::vector<Animation> animations = ListAndCardAnimations();
    for (Animation &anim : LegacyBarsAnimations())
        animations.push_back(std::move(anim));
    for (Animation &anim : MiniWindowAnimations())
        animations.push_back(std::move(anim));
    // Each path is drawn by one family only: a second drawing would silently
    // replace the first one for every page that shows it.
    QStringList paths;
    // The three kinds share one folder and one resource prefix, so their names are checked in a
    // single list.
    for (const Picture &pic : all)
        paths << pic.path;
    for (const Animation &anim : animations)
        paths << anim.path;
    for (const Text &text : texts())
        paths << text.path;
    const QStringList repeated = RepeatedPaths(paths);
    if (!repeated.isEmpty()) {
        // Names each repeated path before leaving, so one run shows them together; nothing has
        // been written at this point.
        for (const QString &path : repeated)
            std::fprintf(stderr, "voq_resgen: %s is drawn more than once; keep one drawing of it\n",
                         qPrintable(path));
        return 3;
    }
    QDir().mkpath(out);
    QStringList written;
    for (const Picture &pic : all) {
        QImage img(pic.size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so without this the unpainted parts would show
        // noise.
        img.fill(Qt::transparent);
        QPainter painter(&img);
        // Whole-number division: 120 / 4 gives cells of 30. The frame count must not be 0, and a
        // width that is no multiple of it leaves unused columns at the right.
        const int w = pic.size.width() / pic.frames;
        for (int i = 0; i < pic.frames; ++i) {
            // Pen, brush, font and render hints set for one frame must not carry over into the
            // next. Nothing clips to the cell, so a shape that reaches past its rectangle shows in
            // the neighbouring frame.
            painter.save();
            pic.draw(painter, QRect(i * w, 0, w, pic.size.height()), i);
            painter.restore();
        }
        // Ends painting before the image is saved; the painter itself lives on until the end of
        // the loop body.
        painter.end();
        const QString file = out + "/" + pic.path;
        QDir().mkpath(QFileInfo(file).path());
        if (!img.save(file))
            return 1;
        written << pic.path;
    }
    for (const Animation &anim : animations) {
        GifWriter gif(anim.palette, anim.delayCs);
        for (int i = 0; i < anim.frames; ++i) {
            // Unlike a strip, each frame gets its own image and painter, and its rectangle starts
            // at (0, 0); just the index changes.
            QImage frame(anim.size, QImage::Format_ARGB32_Premultiplied);
            frame.fill(Qt::transparent);
            QPainter painter(&frame);
            anim.draw(painter, QRect(QPoint(0, 0), anim.size), i);
            painter.end();
            gif.addFrame(frame);
        }
        const QString file = out + "/" + anim.path;
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        // The write is tried only after the file has opened, and a negative result from it counts
        // as failure too.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(gif.data()) < 0)
            return 1;
        written << anim.path;
    }
    for (const Text &text : texts()) {
        const QString file = out + "/" + text.path;
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        f.write(text.content.toUtf8());
        written << text.path;
    }
    QFile qrc(out + "/resources.qrc");
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    // Declared after qrc, so it is destroyed first and flushes its buffer while the file is still
    // open.
    QTextStream ts(&qrc);
    ts << "<RCC>\n  <qresource prefix=\"/\">\n";
    // Names are relative to the folder of resources.qrc, and with the prefix "/" the program finds
    // them as, for example, :/images/app_icon.png. They are written unescaped, so a path must not
    // contain & or <.
    for (const QString &p : written)
        ts << "    <file>" << p << "</file>\n";
    ts << "  </qresource>\n</RCC>\n";
    return 0;
}
