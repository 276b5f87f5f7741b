#include "app/helpers/ThisStringCommon.h"

#include "app/FileLogger.h"
#include "app/helpers/Md5Digest.h"
#include "app/ServerConfig.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTime>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

const int kConversionLimit = 65534;

// Decodes with the codec and reports whether every byte had a translation:
// a valid text encodes back to exactly the same bytes.
bool DecodeChecked(QTextCodec *codec, const QByteArray &bytes, QString &out)
{
    out = codec->toUnicode(bytes);
    return codec->fromUnicode(out) == bytes;
}

QByteArray Cut(const std::string &text, int limit)
{
    const int n = int(std::min<size_t>(text.size(), size_t(limit)));
    return QByteArray(text.data(), n);
}

bool IsWide(ushort c)
{
    return c >= 0x4E00 && c <= 0x9FA5;
}

// Display width: CJK ideographs count 2, everything else 1.
int DisplayWidth(const QString &text, int count)
{
    int width = 0;
    for (int i = 0; i < count; ++i)
        width += IsWide(text.at(i).unicode()) ? 2 : 1;
    return width;
}

} // namespace

QTextCodec *GbkCodec()
{
    static QTextCodec *codec = [] {
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        return gbk ? gbk : QTextCodec::codecForLocale();
    }();
    return codec;
}

std::string QStringToGbk(const QString &text)
{
    // GBK keeps ASCII as it is; most texts (JSON, paths, addresses) are
    // nothing else and need no trip through the converter.
    const QChar *chars = text.constData();
    const int size = text.size();
    int i = 0;
    while (i < size && chars[i].unicode() < 0x80)
        ++i;
    if (i == size) {
        std::string ascii(size_t(size), '\0');
        for (int j = 0; j < size; ++j)
            ascii[size_t(j)] = char(chars[j].unicode());
        return ascii;
    }
    const QByteArray bytes = GbkCodec()->fromUnicode(text);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString GbkToQString(const std::string &bytes)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) < 0x80; });
    if (ascii)
        return QString::fromLatin1(bytes.data(), int(bytes.size()));
    return GbkCodec()->toUnicode(bytes.data(), int(bytes.size()));
}

QString GbkToQString(const char *bytes)
{
    return bytes ? GbkCodec()->toUnicode(bytes) : QString();
}

int SafeCopyString(char *dest, const char *src, int size)
{
    if (!dest || size <= 0)
        return src ? int(std::strlen(src)) : -10;
    dest[0] = '\0';
    if (!src)
        return -10;
    const size_t length = std::strlen(src);
    const size_t n = std::min(length, size_t(size - 1));
    std::memcpy(dest, src, n);
    dest[n] = '\0';
    return int(length);
}

std::wstring Utf8ToWide(const std::string &utf8)
{
    QString text;
    if (!DecodeChecked(QTextCodec::codecForName("UTF-8"), QByteArray::fromStdString(utf8), text)) {
        LogWarn("Utf8ToWide: Invalid UTF-8 sequence.");
        return std::wstring();
    }
    return text.toStdWString();
}

std::string LocalToUtf8(const std::string &local)
{
    const QString text = GbkCodec()->toUnicode(Cut(local, kConversionLimit));
    return text.toUtf8().toStdString();
}

std::string Utf8ToLocal(const std::string &utf8)
{
    const QString text = QString::fromUtf8(Cut(utf8, kConversionLimit));
    return QStringToGbk(text);
}

std::wstring LocalToWide(const std::string &local)
{
    QString text;
    if (!DecodeChecked(GbkCodec(), QByteArray::fromStdString(local), text)) {
        LogWarn("LocalToWide: Invalid GBK sequence.");
        return std::wstring();
    }
    return text.toStdWString();
}

std::string WideToUtf8(const std::wstring &wide)
{
    return QString::fromStdWString(wide).toUtf8().toStdString();
}

std::string WideToOem(const std::wstring &wide)
{
    // The console code page of a Chinese system is GBK as well.
    return QStringToGbk(QString::fromStdWString(wide));
}

std::string WideToLocal(const wchar_t *wide)
{
    if (!wide)
        return std::string();
    return QStringToGbk(QString::fromWCharArray(wide));
}

QString ThisStringCommon::Md5HexOfText(const QString &text)
{
    return Md5HexOfBytes(QByteArray::fromStdString(QStringToGbk(text)).left(1024));
}

QString ThisStringCommon::Md5HexOfUtf8(const QString &text)
{
    QByteArray bytes = text.toUtf8().left(1024);
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return Md5HexOfBytes(bytes);
}

QString ThisStringCommon::TextAfterColon(const QString &text)
{
    const int colon = text.indexOf(':');
    if (colon >= 0 && colon <= 5)
        return text.mid(colon + 1);
    return text;
}

QString ThisStringCommon::PercentEncode(const QString &text, const QByteArray &keep)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(keep));
}

QString ThisStringCommon::ElideText(const QString &text, int width)
{
    if (DisplayWidth(text, text.size()) <= width)
        return text;
    for (int n = text.size(); n >= 0; --n) {
        // Never cut between the two halves of a surrogate pair.
        if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
            continue;
        if (DisplayWidth(text, n) <= width)
            return text.left(n) + "...";
    }
    return QString();
}

QString ThisStringCommon::ElideChars(const QString &text, int count, int widthCount)
{
    Q_UNUSED(count);
    return ElideText(text, 2 * widthCount);
}

int ThisStringCommon::Local8BitLength(const QString &text)
{
    return int(QStringToGbk(text).size());
}

QString ThisStringCommon::MaskMobileNumber(const QString &text)
{
    static const QRegularExpression mobile("(^[1][35678][0-9]{9}$)");
    if (!mobile.match(text).hasMatch())
        return text;
    QString masked = text;
    for (int i = 3; i <= masked.size() - 5; ++i)
        masked[i] = '*';
    return masked;
}

QString ThisStringCommon::FormatByteSize(int64_t bytes)
{
    if (bytes > 1073741824LL)
        return QString::number(double(bytes) / 1073741824.0, 'f', 1) + "G";
    if (bytes > 1048576LL)
        return QString::number(double(bytes) / 1048576.0, 'f', 1) + "M";
    if (bytes <= 1024)
        return QString("%1B").arg(bytes);
    return QString::number(double(bytes) / 1024.0, 'f', 1) + "KB";
}

int ThisStringCommon::RandomInRange(int first, int second)
{
    if (first == second)
        return second;
    const QTime now = QTime::currentTime();
    std::minstd_rand generator(unsigned(now.msec() + 1000 * now.second()));
    const int64_t span = std::llabs(int64_t(first) - int64_t(second));
    const int64_t r = int64_t(generator());
    return int(int64_t(second) + r % span);
}

QString ThisStringCommon::ReplaceDoubleQuotes(const QString &text)
{
    QString out = text.simplified();
    out.replace('"', QChar(0x201C));
    return out;
}

int ThisStringCommon::TextPixelWidth(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    const QFont font(QString::fromUtf8("宋体"), 10);
    return QFontMetrics(font).boundingRect(text).width();
}

QString ThisStringCommon::Local8BitAsUtf8(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromStdString(QStringToGbk(text)));
}

namespace {

// The pattern is compiled once: a card's picture asks for its path on the
// GUI thread, and a compile costs more than the match.
QString RelativeByPattern(const QString &url, const QString &base, const QRegularExpression &re)
{
    const QRegularExpressionMatch match = re.match(url);
    if (match.hasMatch())
        return match.captured(0);
    QString out = url;
    out.remove(base);
    return out;
}

} // namespace

QString ThisUrlCommon::ToRelativePath(const QString &url)
{
    const QString images = QString::fromStdString(HOST_IMAGES);
    const QString statics = QString::fromStdString(HOST_STATIC);
    QString path;
    if (!images.isEmpty() && url.contains(images)) {
        static const QRegularExpression dated(
            QStringLiteral("(/[0-9,a-z,A-Z]{3,13}/[0-9]{4}/[0-9]{2}/[0-9]{2}/.*..{3,4})"));
        path = RelativeByPattern(url, images, dated);
    } else if (!statics.isEmpty() && url.contains(statics)) {
        static const QRegularExpression dated(
            QStringLiteral("(/[0-9,a-z,A-Z]{3,13}/[0-9]{8}[A-Z]{2}/[0-9]{2}/[0-9]{2}/.*..{3,4})"));
        path = RelativeByPattern(url, statics, dated);
    } else {
        const QUrl parsed(url);
        QString origin = QString("%1://%2").arg(parsed.scheme(), parsed.host());
        // An address with a port keeps the port out of the path as well.
        if (parsed.port() != -1)
            origin += ":" + QString::number(parsed.port());
        path = url;
        path.remove(origin);
    }
    if (path.startsWith('/'))
        path.remove(0, 1);
    path.replace("//", "/");
    return path;
}

QString ThisUrlCommon::GetUrlFileName(const QString &text)
{
    // The address starts at the first "http:" or "https:" in any case (a
    // byte range may stand in front of it). Looked for without a regular
    // expression: every download asks here first, and the first one would
    // wait for the expression's compile.
    int at = -1;
    for (int from = text.indexOf(QLatin1String("http"), 0, Qt::CaseInsensitive); from >= 0 && at < 0;
         from = text.indexOf(QLatin1String("http"), from + 1, Qt::CaseInsensitive)) {
        const QStringRef rest = text.midRef(from + 4);
        if (rest.startsWith(QLatin1Char(':')) || rest.startsWith(QLatin1String("s:"), Qt::CaseInsensitive))
            at = from;
    }
    if (at < 0)
        return QString();
    const QString path = QUrl(text.mid(at)).path();
    return path.mid(path.lastIndexOf('/') + 1);
}

QString ThisUrlCommon::WithEmptySuffix(const QString &text)
{
    return text + QString();
}
