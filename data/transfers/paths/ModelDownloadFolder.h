#pragma once

#include <QString>

// The model download folder as the downloaders below the content drivers see
// it. The folder is a user setting that the settings driver decides and keeps
// (and may change while downloads run), so the layer that builds every driver
// hands in where to ask for it; the downloaders and the picture janitor ask
// here each time they need it.
class ModelDownloadFolder
{
public:
    using Source = QString (*)();

    // Names the function that answers Current(); null forgets it.
    static void SetSource(Source source);
    // The folder, as the source gives it; "" while none was handed in.
    static QString Current();
};
