#pragma once

// One picture the generator draws: its resource path, the size of the whole
// image and, for a button strip, the number of equal frames side by side.
#include <QColor>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

struct Picture {
    QString path;   // resource path without the leading ":/"
    QSize size;     // size of the whole image (all frames of a strip)
    int frames;     // horizontal strip of equal frames; 1 for a plain picture
    std::function<void(QPainter &, const QRect &, int frame)> draw;
};

// The system's primary colour, rgb(20,172,213).
inline QColor PrimaryColour()
{
    return QColor(20, 172, 213);
}

// The pictures of the widget kit, the login window and the title bar.
std::vector<Picture> KitAndLoginPictures();
// The pictures of the updater's windows.
std::vector<Picture> UpdaterPictures();

// The pictures of the three model file kinds (download items, uploads without
// a picture of their own).
std::vector<Picture> ModelFilePictures();
// The download tiles, their import button and the two choosers of the older pages.
std::vector<Picture> DownloadItemPictures();

// The pictures of the registration and recovery pages and the forgot-password dialog.
std::vector<Picture> RegisterAndRecoveryPictures();

// The pictures of the list framework, the loading mask, the page bar, the
// small controls and the login window's public scene panel.
std::vector<Picture> ListAndCardPictures();
// The pictures of the VR scene grid, the scene detail popup and the album cards.
std::vector<Picture> ScenePictures();

// The pictures of the main window: notice bubble, tray menu, arrows, avatars.
std::vector<Picture> MainWindowPictures();
// The buttons of the older scene detail popups.
std::vector<Picture> CarriedPictures();
// The fold arrows, leaf icon and row band of the side-bar category menu.
std::vector<Picture> SideMenuPictures();

// An animation the generator writes as a GIF: frames drawn one by one and
// mapped onto a fixed palette (a pixel is opaque or transparent).
struct Animation {
    QString path;                  // resource path without the leading ":/"
    QSize size;                    // size of one frame
    int frames;
    int delayCs;                   // time per frame, hundredths of a second
    QVector<QColor> palette;       // at most 255 colours
    std::function<void(QPainter &, const QRect &, int frame)> draw;
};
std::vector<Animation> ListAndCardAnimations();

// The pictures of the plan cards and the scene publishing form.
std::vector<Picture> PlanPictures();
std::vector<Picture> PanoramaPictures();

// The news window's and the push toast's pictures.
std::vector<Picture> NewsPictures();

// The pictures of the sibling tool's introduction popup.
std::vector<Picture> FrandlePictures();

// The pictures of the library pages' filters and searcher.
std::vector<Picture> LibraryFilterPictures();

// The pictures of the older widget kit: framed windows, selection box, table
// bars and tabs, the row busy circle, the tray demo's icon.
std::vector<Picture> OlderKitPictures();

// The pictures of the second older widget kit: icon labels and cards, table
// head, name editor, loading panel, toast, corner notice and progress bar.
std::vector<Picture> OlderKitIIPictures();

// The pictures of the picture choosers: placeholder, round mask, checker tile.
std::vector<Picture> AccountPictures();

// The pictures of the older collections pages and their small popups.
std::vector<Picture> LegacyCollectionsPictures();
// The framed popup of the album and tag forms.
std::vector<Picture> CollectionsFormPictures();
// The upload card, status icons and take-out mark of one album's page.
std::vector<Picture> CollectionsAlbumPictures();
std::vector<Picture> AlbumSquarePictures();
// The pictures of the older browse pages, their bars and the detail popup.
std::vector<Picture> BrowsePictures();
// The pictures of the material centre's cards, popups and category panel.
std::vector<Picture> MaterialPictures();
// The pictures of the material upload form: size rows, hints, ratio lock.
std::vector<Picture> UploadFormPictures();
// The title and bottom bars of the small tool windows and the UE4 upload tools' tick box.
std::vector<Picture> Ue4UploadPictures();
// The 3ds Max upload tools' back button and progress bar pictures.
std::vector<Picture> MaxToolsPictures();
// The transfer history pop-up, the user news box, the settings title bar's
// separator and the older avatar's ring and default picture.
std::vector<Picture> SideWindowPictures();
// The pictures of the user centre's scene lists and their tag pills.
std::vector<Picture> UserCenterScenePictures();
std::vector<Picture> MyMaterialsPictures();

// The pictures of the older bars and small widgets (keyword box, ticker,
// category bar, side menu, toggles, login source chooser, placeholder pages,
// task buttons) and the task buttons' busy animations.
std::vector<Picture> LegacyBarsPictures();
std::vector<Animation> LegacyBarsAnimations();
// The pictures of the collaborative task pages and the mini window's task list.
std::vector<Picture> TaskPagesPictures();
// The older mini window's frame, title area, tabs, main menu and bottom bar,
// and its transfer button's animation.
std::vector<Picture> MiniWindowPictures();
std::vector<Animation> MiniWindowAnimations();
