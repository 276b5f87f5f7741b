#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

// Stands in for the notice bubble (UI id 90003) and keeps what it was asked
// to show, with the icon and the offset of each notice.
class NoticeRecorder : public QWidget
{
    Q_OBJECT
public:
    QStringList icons;
    QStringList texts;
    QList<int> offsets;
    // Kinds of the picture notices ("matLimite", ...).
    QStringList limits;

public slots:
    void SetNoticeIcon(QString path) { icons << path; }
    void ShowLimitNotice(QString kind, int) { limits << kind; }
    void ShowNotice(QString text, int offset)
    {
        texts << text;
        offsets << offset;
    }
};
