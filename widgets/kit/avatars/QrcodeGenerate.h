#pragma once

#include <QString>
#include <QWidget>

#include <qrencode.h>

// Paints the QR code of a text (its GBK bytes, error correction L, the
// smallest version that fits) over the whole widget, without quiet zone:
// n x n modules, each widget width / n by widget height / n pixels,
// unrounded. A text that cannot be encoded leaves the widget plain white.
class QrcodeGenerate : public QWidget
{
    Q_OBJECT

public:
    explicit QrcodeGenerate(QWidget *parent);
    ~QrcodeGenerate() override;

    void setText(const QString &text);
    QString text() const { return m_text; }
    // Modules per side, 0 without a code.
    int moduleCount() const;
    // The module (row, column) is dark.
    bool isDark(int row, int column) const;
    // A size x size one-bit picture of the code saved to path; false for an
    // empty path, a size of 0 or a failed save.
    bool SaveImage(const QString &path, int size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Paint(QPainter &painter, const QSize &size) const;

    QString m_text;
    QRcode *m_code = nullptr;
};
