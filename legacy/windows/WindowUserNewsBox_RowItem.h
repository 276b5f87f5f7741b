#pragma once

#include "data/net/StringMap.h"
#include "widgets/lists/rows/Father_Table_Row.h"

class QGridLayout;
class QLabel;
class WebView;
class WindowUserNewsBox_ViewTable;

// One message of the user news box: picture (when it has one), title, time
// and summary. A click opens the message's web address and reports its id.
class WindowUserNewsBox_RowItem : public Father_Table_Row
{
    Q_OBJECT

public:
    explicit WindowUserNewsBox_RowItem(WindowUserNewsBox_ViewTable *list);
    ~WindowUserNewsBox_RowItem() override;

    void SetData(int newsId, const StringMap &item);
    // Clears the selection and the grey when the id is this row's.
    bool UnselectIfId(int id);

    int NewsId() const { return m_newsId; }
    QString Url() const { return m_url; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *summaryLabel() const { return m_summaryLabel; }
    WebView *pictureView() const { return m_web; }

signals:
    void signal_this_clicked(int);

public slots:
    void slot_this_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setupUi();

    QString m_title;
    QString m_summary;
    QString m_time;
    QString m_url;
    QString m_pic;
    int m_newsId = 0;
    WindowUserNewsBox_ViewTable *m_list = nullptr;
    WebView *m_web = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_summaryLabel = nullptr;
    QWidget *m_separator = nullptr;
    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
};
