#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Fills the store file's news table with 400 rows of 200 characters, enough
// to span many pages, through a connection of its own that is closed and
// removed before this returns (so the file may be cut right after). False
// when the file could not be opened.
inline bool FillStoreWithNewsRows(const QString &storeFile)
{
    const QString name = QStringLiteral("news-rows-fill");
    bool opened = false;
    {
        QSqlDatabase fill = QSqlDatabase::addDatabase("QSQLITE", name);
        fill.setDatabaseName(storeFile);
        opened = fill.open();
        if (opened) {
            fill.transaction();
            QSqlQuery insert(fill);
            for (int i = 0; i < 400; ++i)
                insert.exec(QString("insert into user_news (id,title,url,uid,is_del) values (%1,'%2','u',1,0)")
                                .arg(i + 1)
                                .arg(QString(200, QChar('n'))));
            insert.finish();
            fill.commit();
            fill.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}
