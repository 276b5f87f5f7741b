#include "engine/StandardSceneMeshDownloader.h"

StandardSceneMeshDownloader::StandardSceneMeshDownloader(int workerCount)
    : StandardSceneMatDownloader(workerCount)
{
}
