#include "data/transfers/pictures/MyPicAdministrator.h"

#include "moc_MyPicAdministrator.cpp"
