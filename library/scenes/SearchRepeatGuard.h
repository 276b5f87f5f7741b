#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// What the search boxes share: a search asked for again with the same text
// within 5 seconds of the last one that ran does not run again (a second
// Return or click, a double click). A search runs when its text differs from
// the last one that ran, or when more than 5 seconds have passed since that
// one. The first moment is the guard's making, with an empty text: an empty
// search at once does not run.
//
// A search that does not run leaves two debug lines ("<box>::Slot_click_btn_ok()-未执行"
// and "last_search_time_=<last>,qq=<now>", as seconds since 1970), which the
// file logger drops.
class SearchRepeatGuard
{
public:
    using Clock = std::function<QDateTime()>;
    static const int kRepeatGuardSeconds = 5;

    // box: the class name of the search box, for its log lines.
    explicit SearchRepeatGuard(const char *box);

    // Whether the search for text (white space already simplified) runs now;
    // when it does, text and now become the last search.
    bool Runs(const QString &text);
    // The time source (the system clock unless set); the first moment is
    // taken from it anew.
    void SetClock(Clock clock);
    QString LastText() const { return m_lastText; }

private:
    const char *m_box;
    Clock m_clock;
    QString m_lastText;
    QDateTime m_lastTime;
};
