// The start-up benchmark's reference: an empty Qt Widgets program that shows
// one window and runs its event loop.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1200, 720);
    window.show();
    return app.exec();
}
