#include <QApplication>
#include <QPixmap>
#include <QScreen>

// Saves a picture of the screen to the file named by the first argument; the
// run command and the screenshot script use it under Xvfb, where no desktop
// tool is at hand. With "X Y W H" only that part is saved, and with a fifth
// number WIDTH it is scaled down to that width (the README keeps small pictures).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2 && argc != 6 && argc != 7)
        return 2;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    QPixmap shot = screen->grabWindow(0);
    if (argc >= 6) {
        const QRect part(QString(argv[2]).toInt(), QString(argv[3]).toInt(), QString(argv[4]).toInt(),
                         QString(argv[5]).toInt());
        shot = shot.copy(part);
    }
    if (argc == 7)
        shot = shot.scaledToWidth(QString(argv[6]).toInt(), Qt::SmoothTransformation);
    return shot.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
