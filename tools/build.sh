#!/usr/bin/env bash
# Configures and builds into ./build (or $VOQ_BUILD_DIR) with Ninja.
#
#   build.sh [-DOPTION=VALUE ...] [TARGET ...]
#
# The CMake options apply when the build folder is configured first; without
# targets everything is built, with them only they and what they link.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VOQ_BUILD_DIR:-$root/build}"
jobs="${VOQ_JOBS:-$(nproc)}"
options=()
targets=()
for arg in "$@"; do
  case "$arg" in
    -D*) options+=("$arg") ;;
    *) targets+=("$arg") ;;
  esac
done
# ccache keys on paths relative to the checkout, so another clone of the same
# sources (CI's fresh clone, a second worktree) reuses what was compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ ! -f "$build/build.ninja" ]; then
  echo "build: configuring $build (CMake, once; the first build then takes minutes)"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
fi
# What the build does shows as it goes: this line, then Ninja's "[step/steps]"
# lines (one line kept up to date on a terminal), or "no work to do".
echo "build: building ${targets[*]:-everything} in $build, $jobs jobs at once"
# Regenerate first (a new source file re-runs the configure step), then make
# every AUTOMOC target whose file list changed run moc again: under Ninja the
# autogen step only reruns when a header it already knew changed, so a header
# added since the last build would get no moc code and fail to link.
cmake --build "$build" --target build.ninja >/dev/null
find "$build" -name AutogenInfo.json -path '*_autogen.dir/*' | while read -r info; do
  dir="${info%/CMakeFiles/*}"
  target="$(basename "$(dirname "$info")" .dir)"
  stamp="$dir/$target/timestamp"
  if [ -f "$stamp" ] && [ "$info" -nt "$stamp" ]; then rm -f "$stamp"; fi
done
cmake --build "$build" -j "$jobs" ${targets[@]+--target "${targets[@]}"}
