#include <QApplication>
#include <QPixmap>
#include <QScreen>

// Saves a picture of the whole screen to the file named by the first argument;
// the run command uses it under Xvfb, where no desktop tool is at hand.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1;
    return screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
