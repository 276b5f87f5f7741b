// The template lives in its header; this unit gives the data library a home
// until its other sources arrive.
#include "app/MMSCMibSingleton.h"
