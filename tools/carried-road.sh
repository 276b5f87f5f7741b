#!/usr/bin/env bash
# The carried components (the two earlier scene detail popups and the region
# filter) walked with real X input under Xvfb: the legacy road with only
# their step file, tools/legacy-road.d/60-carried.sh. Renews their pictures
# in docs/screenshots/. Does not start the stand-in player.
#
#   bash tools/carried-road.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exec env VOQ_LEGACY_STEPS="60-carried" bash "$root/tools/legacy-road.sh" "$@"
