#pragma once

// The scene grid's new cards as a person sees them come: when each was shown,
// first painted, and first painted with its own picture (the placeholder a
// card shows until its picture has come does not count). The cards already on
// the screen are marked old first (a new card may take the address of a
// deleted one, so cards are marked, not remembered); old cards are not
// watched. Installed as an event filter on the application.
//
//   bench::CardPaints paints;
//   if (!paints.ReadPlaceholder()) ...;
//   paints.MarkOld(grid->View()->Cards());
//   qApp->installEventFilter(&paints);

#include "app/helpers/ThisImageCommon.h"
#include "bench/support/BenchPairs.h"
#include "library/scenes/PageVRSceneLibListView_RowItem.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QVariant>

#include <algorithm>

namespace bench {

class CardPaints : public QObject
{
public:
    // The times, on bench::Now(), of the new cards.
    QHash<QObject *, double> shown;    // card -> its show (made, filled and about to paint)
    QHash<QObject *, double> cards;    // card -> its first paint
    QHash<QObject *, double> painted;  // card's picture label -> its first paint with its own picture

    // The placeholder's pixmap, taken from the pixmap cache as every card's
    // copy is (the same cache key); false when it cannot be read.
    bool ReadPlaceholder()
    {
        QLabel scratch;
        if (!ThisImageCommon::SetLabelPicture(&scratch, PageVRSceneLibListView_RowItem::PictureWidth,
                                              PageVRSceneLibListView_RowItem::PictureHeight,
                                              QStringLiteral(":images/voqvr/other/bg_item_no_pic.png"), false, false,
                                              false, false))
            return false;
        m_placeholder = scratch.pixmap(Qt::ReturnByValue).cacheKey();
        return true;
    }

    // The cards on the screen now are old; the times start again.
    void MarkOld(const QList<PageVRSceneLibListView_RowItem *> &now)
    {
        for (PageVRSceneLibListView_RowItem *card : now)
            card->setProperty(kOldCard, true);
        shown.clear();
        cards.clear();
        painted.clear();
    }

    static bool IsOld(const QObject *card) { return card->property(kOldCard).toBool(); }

    // Every one of the cards is new and painted with its own picture.
    bool AllPainted(const QList<PageVRSceneLibListView_RowItem *> &page) const
    {
        return std::none_of(page.begin(), page.end(), [this](PageVRSceneLibListView_RowItem *card) {
            return IsOld(card) || !painted.contains(card->Picture());
        });
    }

    static double Earliest(const QHash<QObject *, double> &times)
    {
        double earliest = 1e300;
        for (double at : times)
            earliest = std::min(earliest, at);
        return times.isEmpty() ? -1 : earliest;
    }
    static double Latest(const QHash<QObject *, double> &times)
    {
        double latest = -1;
        for (double at : times)
            latest = std::max(latest, at);
        return latest;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *made = qobject_cast<PageVRSceneLibListView_RowItem *>(watched);
            if (made && !IsOld(made) && !shown.contains(made))
                shown.insert(made, Now());
            return false;
        }
        if (event->type() != QEvent::Paint || painted.contains(watched))
            return false;
        if (auto *card = qobject_cast<PageVRSceneLibListView_RowItem *>(watched)) {
            if (!IsOld(card) && !cards.contains(card))
                cards.insert(card, Now());
            return false;
        }
        auto *label = qobject_cast<Clickable_QLabel *>(watched);
        auto *card = label ? qobject_cast<PageVRSceneLibListView_RowItem *>(label->parentWidget()) : nullptr;
        if (!card || IsOld(card) || card->Picture() != label)
            return false;
        const QPixmap picture = label->pixmap(Qt::ReturnByValue);
        if (!picture.isNull() && picture.cacheKey() != m_placeholder)
            painted.insert(label, Now());
        return false;
    }

private:
    static constexpr const char *kOldCard = "benchShownBefore";
    qint64 m_placeholder = 0;
};

} // namespace bench
