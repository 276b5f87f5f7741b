#pragma once

// List tables load on detached worker threads (a login window starts the
// public scene list as it is built). Waits until no load runs any more, then
// delivers what they posted and the deletions left pending (picture
// downloaders of deleted cards), so nothing of a test outlives it.
void WaitForListLoads();
