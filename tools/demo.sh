#!/usr/bin/env bash
# Sets up what a fresh Debian machine lacks, builds the two programs and their data into build/
# (the tests and benchmarks are left to tools/test.sh), makes the demo workspace workspace/ on
# first use and starts tessera on it in the window, with the workspace as drive C: and as the
# current folder (so the program's home is C:\ and the sample course lies beside its own files).
# Later runs only add files that are missing: edits made in the workspace survive.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tessera pictor data_files

workspace="$root/workspace"
mkdir -p "$workspace"
# DOS sees names without regard to case: a file the user renamed to other letters counts as
# present, so no second copy appears beside it.
present=$(ls -A "$workspace" | tr '[:upper:]' '[:lower:]')
for folder in build/data/files build/data/demo; do
  for file in "$folder"/*; do
    name=$(basename "$file")
    lower=$(printf '%s' "$name" | tr '[:upper:]' '[:lower:]')
    if ! grep -qxF -- "$lower" <<<"$present"; then
      cp -- "$file" "$workspace/$name"
      present+=$'\n'"$lower"
    fi
  done
done

program=$(find "$root/build" -maxdepth 2 -type f -name tessera -perm -u+x | head -1)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "demo: no display found (DISPLAY is not set); the window cannot open" >&2
fi
cd "$workspace"
unset TESSERA_KEYS
export TESSERA_DRIVE_C="$workspace"
"$program" &
pid=$!
# One line once the window is there (or, where it cannot be seen, once the program runs on).
if command -v xdotool >/dev/null && [ -n "${DISPLAY:-}" ]; then
  timeout 30 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1 || true
else
  sleep 1
fi
if kill -0 "$pid" 2>/dev/null; then
  echo "demo: tessera is open on the workspace $workspace (drive C:); in the palette editor F1 shows the keys"
fi
wait "$pid"
