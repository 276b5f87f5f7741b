#include "widgets/kit/avatars/QrcodeGenerate.h"

#include "app/helpers/ThisStringCommon.h"

#include <QImage>
#include <QPainter>

QrcodeGenerate::QrcodeGenerate(QWidget *parent) : QWidget(parent) {}

QrcodeGenerate::~QrcodeGenerate()
{
    if (m_code)
        QRcode_free(m_code);
}

void QrcodeGenerate::setText(const QString &text)
{
    m_text = text;
    if (m_code) {
        QRcode_free(m_code);
        m_code = nullptr;
    }
    const std::string bytes = QStringToGbk(text);
    m_code = QRcode_encodeString(bytes.c_str(), 1, QR_ECLEVEL_L, QR_MODE_8, 1);
    update();
}

int QrcodeGenerate::moduleCount() const
{
    return m_code ? m_code->width : 0;
}

bool QrcodeGenerate::isDark(int row, int column) const
{
    const int n = moduleCount();
    if (row < 0 || column < 0 || row >= n || column >= n)
        return false;
    return (m_code->data[row * n + column] & 1) != 0;
}

QSize QrcodeGenerate::sizeHint() const
{
    return m_code ? QSize(4 * m_code->width, 4 * m_code->width) : QSize(50, 50);
}

QSize QrcodeGenerate::minimumSizeHint() const
{
    return m_code ? QSize(m_code->width, m_code->width) : QSize(50, 50);
}

void QrcodeGenerate::Paint(QPainter &painter, const QSize &size) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, size.width(), size.height());
    if (!m_code)
        return;
    const int n = qMax(1, m_code->width);
    const qreal cellWidth = qreal(size.width()) / n;
    const qreal cellHeight = qreal(size.height()) / n;
    painter.setBrush(Qt::black);
    for (int row = 0; row < m_code->width; ++row) {
        for (int column = 0; column < m_code->width; ++column) {
            if (m_code->data[row * m_code->width + column] & 1)
                painter.drawRect(QRectF(column * cellWidth, row * cellHeight, cellWidth, cellHeight));
        }
    }
}

void QrcodeGenerate::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Paint(painter, size());
}

bool QrcodeGenerate::SaveImage(const QString &path, int size)
{
    if (path.isEmpty() || size == 0)
        return false;
    QImage image(size, size, QImage::Format_Mono);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    image.fill(1);
    {
        QPainter painter(&image);
        Paint(painter, QSize(size, size));
    }
    return image.save(path);
}

#include "moc_QrcodeGenerate.cpp"
