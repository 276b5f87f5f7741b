#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"

MainPageVRSceneLiButtonHottest::MainPageVRSceneLiButtonHottest(QWidget *parent) : MyButtonAlphaBack(parent, 1, false)
{
    m_styles.insert("enter_style", ".MainPageVRSceneLiButtonHottest{background: rgb(20,172,213);border:1px solid "
                                   "rgb(20,172,213);border-radius: 4px;}");
    m_styles.insert("leave_style", ".MainPageVRSceneLiButtonHottest{background: rgb(255,255,255);border:1px solid "
                                   "rgb(137,151,164);border-radius: 4px;}");
    m_styles.insert("enter_txt_style", "color: rgb(253,253,253);font:16px;");
    m_styles.insert("leave_txt_style", "color: rgb(137,151,164);font:16px;");
    setStyles(m_styles.value("enter_style"), m_styles.value("leave_style"));
    setTextStyle(m_styles.value("enter_txt_style"));
    setFixedSize(91, 41);
    setClickableWhenSelected(true);
}

MainPageVRSceneLiButtonHottest::MainPageVRSceneLiButtonHottest(const StringMap &styles, QWidget *parent)
    : MyButtonAlphaBack(parent, 1, false)
{
    setStyleMap(styles);
}

void MainPageVRSceneLiButtonHottest::setStyleMap(const StringMap &styles)
{
    m_styles = styles;
    setStyles(m_styles.value("enter_style"), m_styles.value("leave_style"));
    setTextStyle(m_styles.value("leave_txt_style"));
}

void MainPageVRSceneLiButtonHottest::setDisabledState(bool disabled)
{
    m_disabled = disabled;
    const QString suffix = disabled ? QStringLiteral("_disabled") : QString();
    setStyles(m_styles.value("enter_style" + suffix), m_styles.value("leave_style" + suffix));
    setTextStyle(m_styles.value("leave_txt_style" + suffix));
    setSelected(disabled);
    setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void MainPageVRSceneLiButtonHottest::onEnterStyle()
{
    if (!m_disabled)
        setTextStyle(m_styles.value("enter_txt_style"));
}

void MainPageVRSceneLiButtonHottest::onLeaveStyle()
{
    if (!m_disabled)
        setTextStyle(m_styles.value("leave_txt_style"));
}

#include "moc_MainPageVRSceneLiButtonHottest.cpp"
