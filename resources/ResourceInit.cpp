#include <QtGlobal>

// The compiled-in pictures live in a static library; the program calls this
// once before it shows a window so the linker keeps them.
void VoqInitResources()
{
    Q_INIT_RESOURCE(resources);
}
