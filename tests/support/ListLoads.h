#pragma once

#include <functional>

// List tables load on detached worker threads (a login window starts the
// public scene list as it is built). Waits until no load runs any more, then
// delivers what they posted and the deletions left pending (picture
// downloaders of deleted cards), so nothing of a test outlives it.
void WaitForListLoads();

// The list loads have ended and the build their answer asked for has taken
// its first turn: the rows the build's request took away are gone and
// rows() counts some again. The first turn runs when the request comes, or,
// when another build's turn waits or has just run, a pause later: the loop
// runs a round at a time until it has, so no second turn runs meanwhile.
// False when a load or the turn did not come within the bound.
bool FirstBuildTurnRan(const std::function<int()> &rows);
