#include "widgets/kit/buttons/MainPageButton_HottestAndNewest.h"

MainPageButton_HottestAndNewest::MainPageButton_HottestAndNewest(QWidget *parent)
    : MyButtonAlphaBack(parent, 1, false, false)
{
    const QString box = ".MainPageButton_HottestAndNewest{background: transparent;border:1px solid "
                        "rgb(204,204,204);border-right: 0px;}";
    m_styles.insert("enter_style", box);
    m_styles.insert("leave_style", box);
    m_styles.insert("enter_txt_style", "color: rgb(20,172,213);font:12px;");
    m_styles.insert("leave_txt_style", "color: rgb(136,136,136);font:12px;");
    m_styles.insert("icon_image", ":images/voqvr/main/v1/btn_order.png");
    setStyles(m_styles.value("enter_style"), m_styles.value("leave_style"));
    setTextStyle(m_styles.value("enter_txt_style"));
    setFixedSize(46, 24);
    setIconSpacing(4);
    setClickableWhenSelected(true);
    setIconFrame(1, 2);
}

void MainPageButton_HottestAndNewest::setIconFrame(int n, int frames)
{
    if (n == m_iconFrame && frames == m_iconFrames && iconPixmap().cacheKey() == m_iconKey)
        return;
    const QPixmap strip = ThisImageCommon::PixmapOf(m_styles.value("icon_image"));
    const int w = frames > 0 ? strip.width() / frames : 0;
    setIconPixmap(strip.copy((n - 1) * w, 0, w, strip.height()));
    m_iconFrame = n;
    m_iconFrames = frames;
    m_iconKey = iconPixmap().cacheKey();
}

void MainPageButton_HottestAndNewest::onEnterStyle()
{
    setTextStyle(m_styles.value("enter_txt_style"));
    setIconFrame(2, 2);
}

void MainPageButton_HottestAndNewest::onLeaveStyle()
{
    setTextStyle(m_styles.value("leave_txt_style"));
    setIconFrame(1, 2);
}

#include "app/helpers/ThisImageCommon.h"
#include "moc_MainPageButton_HottestAndNewest.cpp"
