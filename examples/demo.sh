#!/usr/bin/env bash
# The sample session: ./dev demo calls this with the host binary and an output folder.
# Until the host runs the plug-in, it builds the sample document and lists it.
set -euo pipefail
HOST="$1"
OUT="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$OUT"
if [ ! -x "$HOST" ]; then
  echo "korax-host is not built yet"
  exit 0
fi
"$HERE/make_sample.sh" "$HOST" "$OUT/sample.kxdoc.json"
"$HOST" doc dump "$OUT/sample.kxdoc.json" | tee "$OUT/sample.dump.txt"
echo "document: $OUT/sample.kxdoc.json"
echo "listing:  $OUT/sample.dump.txt"
