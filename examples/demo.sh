#!/usr/bin/env bash
# The sample session: ./dev demo calls this with the host binary and an output folder.
set -euo pipefail
HOST="$1"
OUT="$2"
mkdir -p "$OUT"
if [ ! -x "$HOST" ]; then
  echo "korax-host is not built yet"
  exit 0
fi
