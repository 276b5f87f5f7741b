#include "support/DrawnText.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

DrawnText DrawnAs(const QString &text, bool rich)
{
    DrawnText drawn;
    drawn.rich = rich;
    QTextDocument document;
    if (rich)
        document.setHtml(text);
    else
        document.setPlainText(text);
    drawn.text = document.toPlainText();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0)
            ++drawn.headings;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                ++drawn.images;
            if (format.isAnchor() || !format.anchorHref().isEmpty())
                ++drawn.anchors;
        }
    }
    return drawn;
}

DrawnText DrawnLabel(const QLabel *label)
{
    const Qt::TextFormat format = label->textFormat();
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label->text()));
    return DrawnAs(label->text(), rich);
}

DrawnText DrawnToolTip(const QString &toolTip)
{
    return DrawnAs(toolTip, Qt::mightBeRichText(toolTip));
}

int RedPixels(const QLabel *label)
{
    QLabel whole;
    whole.setStyleSheet(label->styleSheet());
    whole.setTextFormat(label->textFormat());
    whole.setText(label->text());
    whole.adjustSize();
    const QImage image = whole.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) >= 200 && qGreen(pixel) <= 80 && qBlue(pixel) <= 80)
                ++red;
        }
    }
    return red;
}
