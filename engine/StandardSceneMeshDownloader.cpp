#include "engine/StandardSceneMeshDownloader.h"

StandardSceneMeshDownloader::StandardSceneMeshDownloader(int workerCount)
    : StandardSceneMatDownloader(workerCount)
{
}

#include "moc_StandardSceneMeshDownloader.cpp"
