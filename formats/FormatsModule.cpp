// The formats library's entry point: the face the program loads.

#include "formats/FormatsEntry.h"
#include "formats/FormatsWarn.h"
#include "formats/LibZipLibrary.h"
#include "formats/OleThumbnail.h"
#include "formats/StateArchive.h"

namespace {

class FormatsLibrary final : public FormatsFace
{
public:
    void SetWarn(Warn warn) override { FormatsWarn::Set(warn); }
    ZipLibrary *Zip() override { return &m_zip; }
    bool ReadThumbnail(const wchar_t *path, QImage &picture) override { return OleThumbnail::Read(path, picture); }
    bool ReadStateArchive(const char *localPath, int &first, int &second, std::string &text) override
    {
        return StateArchive::Read(localPath, first, second, text);
    }
    bool WriteStateArchive(int first, int second, const std::string &text, int flag, std::string &bytes) override
    {
        return StateArchive::Write(first, second, text, flag, bytes);
    }

private:
    LibZipLibrary m_zip; // stateless
};

} // namespace

FormatsFace *voq_formats_face()
{
    static FormatsLibrary library;
    return &library;
}
