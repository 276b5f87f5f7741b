#include <QApplication>
#include <QLabel>

void VoqInitResources();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QLabel label("VOQVR");
    label.show();
    return app.exec();
}
