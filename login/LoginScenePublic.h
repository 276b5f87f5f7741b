#pragma once

#include <QUrl>
#include <QWidget>

class LoginPublicSceneList_ViewTable;
class QGridLayout;
class QLabel;
class WebView;

// The left 820 x 750 of the login window before anyone is signed in: the
// platform's banner page at the top, a header picture, four public scene
// cards and a bottom bar with the release tag. A loading cover hides the
// banner until its page has loaded (or failed). The banner's view is made only
// after the panel's first paint, under the cover, so the window shows before
// the web engine starts. Links in the banner open in the desktop's browser,
// never inside the banner, and only web addresses do.
class LoginScenePublic : public QWidget
{
    Q_OBJECT

public:
    explicit LoginScenePublic(QWidget *parent);
    ~LoginScenePublic() override;

    // The loading cover's picture (a PNG resource).
    static QString CoverPicture();
    // The banner page's address: the web host followed by "banner/for/login".
    static QString BannerUrl();

    // Null until the panel's first paint has been shown.
    WebView *banner() const { return m_banner; }
    QWidget *loadingCover() const { return m_cover; }
    LoginPublicSceneList_ViewTable *sceneList() const { return m_list; }
    QLabel *releaseTag() const { return m_release; }
    QWidget *versionBadge() const { return m_badge; }
    QWidget *headerPicture() const { return m_header; }

public slots:
    void Slot_SetVersionHint(bool isHide);
    void Slot_OpenNewUrl(QUrl url);
    void Slot_loadStarted();
    void Slot_loadFinished(bool ok);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildBottomBar();
    void BuildHeader();
    void BuildBanner();

    QGridLayout *m_grid = nullptr;
    QWidget *m_bottomBar = nullptr;
    QLabel *m_release = nullptr;
    QWidget *m_badge = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_separator = nullptr;
    LoginPublicSceneList_ViewTable *m_list = nullptr;
    WebView *m_banner = nullptr;
    QWidget *m_cover = nullptr;
};
