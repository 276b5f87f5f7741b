#pragma once

#include <QUrl>
#include <QWidget>

class BannerProgram;
class LoginPublicSceneList_ViewTable;
class QGridLayout;
class QLabel;
class QTimer;
class WebView;

// The left 820 x 750 of the login window before anyone is signed in: the
// platform's banner page at the top, a header picture, four public scene
// cards and a bottom bar with the release tag. A loading cover hides the
// banner until its page has loaded (or failed). The banner starts only after
// the panel's first paint, under the cover, so the window shows first.
// Links in the banner open in the desktop's browser, never inside the banner,
// and only web addresses do.
//
// On X11 the banner is a program of its own (BannerProgram): the web engine
// starts there, and this window goes on answering while it does (its start
// held the window about a second); its window is taken into this panel once
// its page has loaded. Where no window of another program can be held (the
// offscreen platform), or that program is not beside this one, the banner is
// a view of this program's own engine (WebView), made under the cover. A
// banner that cannot start says so in its place, and the cover gives way. A
// banner whose page has not loaded within its bound (kBannerLoadBoundMs: a
// slow server, a hung banner program) is still loading, not failed: its
// cover draws back to the banner's own place and the cards show below it;
// a page that loads after all lifts it.
//
// The banner runs only while the panel is shown: hidden (the sign-in hides
// the login window) it ends, program and all, and the next showing (a
// log-out) starts it again under the cover.
class LoginScenePublic : public QWidget
{
    Q_OBJECT

public:
    // How long the banner's page may take to load before the cover gives
    // the cards below it back (the banner's place stays covered), as the
    // program is shipped: a banner loads in about a second and a half on a
    // busy machine.
    static constexpr int kBannerLoadBoundMs = 5000;
    // The bound of the panels made from now on (kBannerLoadBoundMs unless
    // set): tests give a banner on a loaded machine the time it takes there.
    static void setDefaultBannerLoadBound(int ms);
    static int defaultBannerLoadBound();

    explicit LoginScenePublic(QWidget *parent);
    ~LoginScenePublic() override;

    // Another bound for this panel's banner load, before its start.
    void setBannerLoadBound(int ms);
    // The banner's own program (BannerProgram::DefaultProgram() unless set);
    // once set, the banner runs apart in it even where its window cannot be
    // held (the offscreen platform of the tests). Before the banner's start.
    void setBannerProgram(const QString &program);

    // The loading cover's picture (a PNG resource).
    static QString CoverPicture();
    // The banner page's address: the web host followed by "banner/for/login".
    static QString BannerUrl();

    // The banner's view of this program's engine: null until the panel's
    // first paint has been shown, while the banner runs apart and while the
    // panel is hidden.
    WebView *banner() const { return m_banner; }
    // The banner run apart: its program (null until the first paint), the
    // window of that program held here (null until it named its window),
    // the notice shown in its place when it could not start (null while it
    // loads, however long).
    BannerProgram *bannerProgram() const { return m_program; }
    QWidget *bannerWindow() const { return m_bannerWindow; }
    QLabel *bannerNotice() const { return m_bannerNotice; }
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
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void BuildBottomBar();
    void BuildHeader();
    void BuildBanner();
    // The banner in a program of its own, or in this one's engine.
    void StartBanner(bool apart);
    void StartBannerProgram();
    void HoldBannerWindow(quint32 window);
    void BannerProgramFailed(const QString &why, bool missingProgram);
    void BannerLoadTimedOut();
    // The cover over the whole panel (while the banner starts), or over the
    // banner's place alone (a banner still loading past its bound).
    void CoverWholePanel();
    void CoverBannerPlaceOnly();
    // The notice in the banner's place (why: its tool tip), above the banner.
    void ShowBannerNotice(const QString &why);
    // Ends the banner (its program, its window or view, its notice); the
    // next showing starts it again.
    void EndBanner();

    QGridLayout *m_grid = nullptr;
    QWidget *m_bottomBar = nullptr;
    QLabel *m_release = nullptr;
    QWidget *m_badge = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_separator = nullptr;
    LoginPublicSceneList_ViewTable *m_list = nullptr;
    WebView *m_banner = nullptr;
    BannerProgram *m_program = nullptr;
    QWidget *m_bannerWindow = nullptr;
    QLabel *m_bannerNotice = nullptr;
    QWidget *m_cover = nullptr;
    QTimer *m_loadBound = nullptr;
    QString m_bannerProgramPath;
    // The list is asked for once, at the first paint.
    bool m_listAsked = false;
    // The banner started (or its start is on its way) and not ended since.
    bool m_bannerOn = false;
    // Ended by a hide: the next showing starts it again.
    bool m_bannerDue = false;
    // Its page's load has ended (well or not) since its start.
    bool m_bannerLoaded = false;
};
