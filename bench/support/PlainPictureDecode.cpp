// What the pictures cost a plain program beyond their download, the picture
// queue's reference beside curl: the pictures "p1.jpg" .. "p<count>.jpg" of a
// folder, each read with the decoder scaling it down to just cover the scene
// card's picture (173 x 138, as a Qt program asks for it:
// QImageReader::setScaledSize) and its centre cut out, one after another on
// one thread. Prints "decode_s=<seconds>" from the first picture's read to
// the last one's cut (the program's own start not counted, as a running
// program's is not) and exits 0 when every picture decoded.
//
//   bench_plain_picture_decode <folder> <count>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    // No window system: only the decoder is needed.
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    const QSize card(173, 138);
    // The decoder's plugin is loaded first, as a running program has it.
    QImageReader::supportedImageFormats();
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= count; ++i) {
        QImageReader reader(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i));
        const QSize covering = reader.size().scaled(card, Qt::KeepAspectRatioByExpanding);
        reader.setScaledSize(covering);
        const QImage picture = reader.read();
        if (picture.isNull())
            return 1;
        const QImage shown = picture.copy((picture.width() - card.width()) / 2, (picture.height() - card.height()) / 2,
                                          card.width(), card.height());
        if (shown.size() != card)
            return 1;
    }
    std::printf("decode_s=%.6f\n", clock.nsecsElapsed() / 1e9);
    return 0;
}
