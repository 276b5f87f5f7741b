#pragma once

#include <QObject>
#include <QString>

class QTextCodec;

// What the gallery sets up before it shows a class: the program's start-up
// steps that the older pages rely on (resources, text codecs, the user data
// folder, the server addresses of servers.ini), the sign-in on both services,
// the data loads of a new session, and the hub's tray bubbles printed on
// standard output as GBK lines "title|message" (for tools/legacy-road.sh).
class GallerySession : public QObject
{
    Q_OBJECT

public:
    GallerySession();

    // The start-up steps; call once, first.
    static void Prepare();
    // False (with the reason in *error) when a sign-in fails.
    bool SignIn(const QString &account, const QString &password, QString *error);

public slots:
    void PrintBubble(int type, QString title, QString message, QString other);

private:
    QTextCodec *m_gbk = nullptr;
};
