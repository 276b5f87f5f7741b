#include "app/helpers/ThisZipCommon.h"

#include "app/helpers/ThisStringCommon.h"
#include "platform/archives/ZipLibrary.h"

#include <QString>

#include <string>

namespace {

QString FromWide(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

} // namespace

int ThisZipCommon::ZipCompress(const wchar_t *sourcePath, const wchar_t *archivePath, bool withRootFolder)
{
    ZipLibrary *library = ZipLibrary::Loaded();
    if (!library)
        return 0;
    return library->ZipCompress(FromWide(sourcePath), FromWide(archivePath), withRootFolder);
}

int ThisZipCommon::ZipExtract(const wchar_t *archivePath, const wchar_t *targetDir, QString *why)
{
    ZipLibrary *library = ZipLibrary::Loaded();
    if (!library) {
        if (why)
            *why = QStringLiteral("the zip library is not available");
        return 0;
    }
    return library->ZipExtract(FromWide(archivePath), FromWide(targetDir), why);
}

void ThisZipCommon::ToWidePath(const char *localPath, wchar_t *buffer, int bufferLength)
{
    if (!buffer || bufferLength <= 0)
        return;
    buffer[0] = 0;
    buffer[bufferLength - 1] = 0;
    if (!localPath)
        return;
    const std::wstring wide = Utf8ToWide(LocalToUtf8(localPath));
    if (wide.size() >= static_cast<size_t>(bufferLength))
        return;
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = 0;
}
