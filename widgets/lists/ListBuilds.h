#pragma once

// Builds of list rows in slices (ListTableCore::build_in_slices) not ended
// yet, in the whole process: a build whose next turn is still to come counts
// (tests wait for them as for the loads).
int PendingListBuilds();
