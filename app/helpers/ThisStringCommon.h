#pragma once

#include <QString>

#include <cstdint>
#include <string>

class QTextCodec;

// Local 8-bit text of the program is GBK: every text that leaves or enters the
// program as bytes (logs, ini values read as bytes, process arguments, 8-bit
// record fields) goes through these. Characters GBK cannot hold become '?'.
QTextCodec *GbkCodec();
std::string QStringToGbk(const QString &text);
QString GbkToQString(const std::string &bytes);
QString GbkToQString(const char *bytes);

// Empties dest, copies src cut to size - 1 bytes and terminates it. Returns the
// length of src (>= size means the text was cut), or -10 for a null source.
int SafeCopyString(char *dest, const char *src, int size);

// Conversions between GBK, UTF-8 and wide text. Invalid input never throws:
// the result is empty and the failure is logged.
std::wstring Utf8ToWide(const std::string &utf8);
std::string LocalToUtf8(const std::string &local);
std::string Utf8ToLocal(const std::string &utf8);
std::wstring LocalToWide(const std::string &local);
std::string WideToUtf8(const std::wstring &wide);
std::string WideToOem(const std::wstring &wide);
std::string WideToLocal(const wchar_t *wide);

class ThisStringCommon
{
public:
    // MD5 of the text's GBK bytes (at most the first 1024), 32 lower-case hex digits.
    static QString Md5HexOfText(const QString &text);
    // MD5 of the text's UTF-8 bytes, cut to 1024 bytes and before a zero byte.
    static QString Md5HexOfUtf8(const QString &text);
    // The text after the first ':' when that colon is at position 0 to 5.
    static QString TextAfterColon(const QString &text);
    // UTF-8 bytes percent-encoded; letters, digits, "-._~" and the ASCII
    // characters of keep stay.
    static QString PercentEncode(const QString &text, const QByteArray &keep = QByteArray());
    // Cuts the text to a display width (CJK ideographs count 2) and adds "...".
    static QString ElideText(const QString &text, int width);
    static QString ElideChars(const QString &text, int count, int widthCount);
    static int Local8BitLength(const QString &text);
    static QString MaskMobileNumber(const QString &text);
    static QString FormatByteSize(int64_t bytes);
    // second + a value below |first - second|: called with the exclusive upper
    // bound first, it gives second .. first - 1. Equal bounds give that value.
    static int RandomInRange(int first, int second);
    static QString ReplaceDoubleQuotes(const QString &text);
    static int TextPixelWidth(const QString &text);
    static QString Local8BitAsUtf8(const QString &text);
};

class ThisUrlCommon
{
public:
    // Server-relative path of a picture URL; the picture cache stores a
    // download at its folder joined with this path.
    static QString ToRelativePath(const QString &url);
    // File name (decoded, without query or fragment) of the path of the first
    // "http:" or "https:" URL in the text, or empty.
    static QString GetUrlFileName(const QString &text);
    // The argument followed by an empty suffix (kept for old callers).
    static QString WithEmptySuffix(const QString &text);
};
