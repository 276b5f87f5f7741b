// The loading panel's five modes (others change nothing) and its cancel.
#include "widgets/kit/loading/C_Londing.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One panel is taken through a run of setMessage calls, each starting from the state the last one
// left, and its text and cancel button are compared with a table. The cancel test reads the
// panel's visibility inside the signal handler, which runs during the emission.
QString Wrapped(const char *text)
{
    return "<div style='  font-weight:600; font-size:12px;'><b>" + QString::fromUtf8(text) + "</b></div>";
}

TEST(LoadingPanel, EachModeShowsItsMessageAndCancelButton)
{
    C_Londing panel(nullptr);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.text(), Wrapped("正在获取远程数据，请稍等……"));
    EXPECT_EQ(panel.busyBar()->minimum(), 0);
    EXPECT_EQ(panel.busyBar()->maximum(), 0);
    EXPECT_EQ(panel.busyBar()->size(), QSize(200, 20));
    struct Case {
        int mode;
        QString text;
        QString shown;   // empty: as before
        int cancel;      // 1 shown, 0 hidden, -1 as before
    };
    // Modes 3 and 4 show the given text, and mode 3's row shows it escaped; 0, 1 and 2 use fixed
    // messages. Mode 5 follows mode 2, so the cancel button must stay hidden.
    const Case cases[] = {
        {1, "ignored", Wrapped("登录中，请稍等……"), 0},
        {4, QString::fromUtf8("上传中"), Wrapped("上传中"), 1},
        {2, "ignored", Wrapped("正在加载用户数据，请稍等……"), 0},
        {5, "nothing", "", -1},
        {3, "a<b", Wrapped("a&lt;b"), 0},
        {-1, "nothing", "", -1},
        {0, "ignored", Wrapped("正在获取远程数据，请稍等……"), 1},
    };
    // A child of a hidden panel reports isVisible() as false, so the panel is shown before the
    // button is checked.
    panel.show();
    for (const Case &c : cases) {
        const QString before = panel.text();
        const bool cancelBefore = panel.cancelButton()->isVisible();
        panel.setMessage(c.text, c.mode);
        EXPECT_EQ(panel.text(), c.shown.isEmpty() ? before : c.shown) << c.mode;
        EXPECT_EQ(panel.cancelButton()->isVisible(), c.cancel < 0 ? cancelBefore : c.cancel == 1) << c.mode;
    }
}

TEST(LoadingPanel, CancelHidesThePanelBeforeReporting)
{
    C_Londing panel(nullptr);
    panel.show();
    bool hiddenWhenReported = false;
    int reports = 0;
    QObject::connect(&panel, &C_Londing::this_delete, [&] {
        ++reports;
        hiddenWhenReported = !panel.isVisible();
    });
    panel.cancelButton()->click();
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(hiddenWhenReported);
}

} // namespace
