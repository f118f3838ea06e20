#!/usr/bin/env bash
# The sample session: ./dev demo calls this with the host binary and an output folder.
# It stops with one line on stderr when a step fails or a label of a demo document is not built.
set -euo pipefail
HOST="$1"
OUT="$2"
HERE="$(cd "$(dirname "$0")" && pwd)"
if [ ! -x "$HOST" ]; then
  echo "demo: korax-host is not built: $HOST" >&2
  exit 1
fi
mkdir -p "$OUT"

# Each census line ends "…, N not built"; a demo whose labels are not all built has failed, and
# a session that printed no census line has not shown its labels at all.
check_built() {  # WHAT FILE
  local lines bad
  lines=$(grep -cE ' not built$' "$2" || true)
  if [ "$lines" -eq 0 ]; then
    echo "demo: $1 reported no labels" >&2
    exit 1
  fi
  bad=$(grep -E ', [1-9][0-9]* not built$' "$2" | head -n 1 || true)
  if [ -n "$bad" ]; then
    echo "demo: $1: labels not built: $bad" >&2
    exit 1
  fi
}

# Runs korax-host with its stderr kept in LOG; on failure that is shown with one line saying what
# failed; otherwise lines other than census lines (warnings) are passed on.
host() {  # WHAT LOG ARGS...
  local what="$1" log="$2"
  shift 2
  if ! "$HOST" "$@" 2> "$log"; then
    cat "$log" >&2
    echo "demo: $what failed" >&2
    exit 1
  fi
  grep -vE ' not built$' "$log" >&2 || true
}

LOGS="$OUT/logs"
mkdir -p "$LOGS"
"$HERE/make_sample.sh" "$HOST" "$OUT/sample.kxdoc.json"
host "listing the sample" "$LOGS/sample.dump.log" doc dump "$OUT/sample.kxdoc.json" > "$OUT/sample.dump.txt"
echo "document: $OUT/sample.kxdoc.json"
echo "listing:  $OUT/sample.dump.txt"

# Frames of the view: both display modes from two cameras, with the north arrow and the mini-map.
# The plug-in finds signboard pictures in the library folder and the overlay pictures in its
# packs folder: a copy of the example library serves both.
DOC="$HERE/labels.kxdoc.json"
LIBRARY="$OUT/library"
rm -rf "$LIBRARY"
mkdir -p "$LIBRARY"
cp -R "$HERE/library/." "$LIBRARY/"
VIEW_HOME="$OUT/host"
mkdir -p "$VIEW_HOME"
printf '[Options]\nShowMap=1\nShowNorthLabel=1\n' > "$VIEW_HOME/Config.ini"
for mode in 3d screen; do
  for view in "overview=0,-260,120,0,0,10" "street=180,-60,40,20,20,10"; do
    name="${view%%=*}"
    frame="$OUT/frame-$mode-$name.png"
    host "frame $mode $name" "$LOGS/frame-$mode-$name.log" render "$DOC" --out "$frame" --mode "$mode" \
      --size 1600x900 --camera "${view#*=}" --home "$VIEW_HOME" --library "$LIBRARY"
    echo "frame:    $frame"
  done
done

# Sessions: a label edited in its dialog, a hover text over a signboard, the measuring tools and
# the signboard library. Those that dump to stdout also say on stderr how their labels show.
SESSIONS="$OUT/sessions"
rm -rf "$SESSIONS"
mkdir -p "$SESSIONS"
cp "$DOC" "$OUT/labels.kxdoc.json"
for session in edit_label hover measure signboards census; do
  cp "$HERE/sessions/$session.json" "$SESSIONS/"
  home="$OUT/home-$session"
  rm -rf "$home"
  mkdir -p "$home"
  host "session $session" "$LOGS/$session.log" run "$SESSIONS/$session.json" --home "$home" \
    --library "$LIBRARY" > "$SESSIONS/$session.dump.json"
done
# The census session's lines are its output.
mv "$SESSIONS/census.dump.json" "$SESSIONS/census.txt"
check_built "the sample document (session edit_label)" "$LOGS/edit_label.log"
check_built "the sample document (session signboards)" "$LOGS/signboards.log"
check_built "the labels document (session census)" "$SESSIONS/census.txt"
echo "dialog:   $SESSIONS/edit_label.png"
echo "frame:    $SESSIONS/hover.png"
echo "frame:    $SESSIONS/measure.png"
echo "dialog:   $SESSIONS/signboard_config.png"
echo "dialog:   $SESSIONS/signboard_transparency.png"
echo "frame:    $SESSIONS/signboards_view.png"

# How the labels of the labels document show, in each display mode.
cat "$SESSIONS/census.txt"

# Labels from GIS data: named points in WGS 84 (examples/places.geojson) imported into a copy of
# the sample that is georeferenced in UTM zone 50N, each on the scene under it (ground or roof),
# grouped by their area; then the view of it, and the labels exported back to GeoJSON.
GEO="$OUT/sample-georef.kxdoc.json"
cp "$OUT/sample.kxdoc.json" "$GEO"
host "georeferencing the sample" "$LOGS/georef.log" doc georef "$GEO" --crs EPSG:32650 --origin 448000,4419000,50
host "importing places.geojson" "$LOGS/import.log" doc import "$GEO" "$HERE/places.geojson" --text name \
  --group area --z ground --height-pixels 28 --max-distance 1000 > "$LOGS/import.txt"
echo "import:   $(cat "$LOGS/import.txt") ($GEO)"
host "exporting the georeferenced sample" "$LOGS/export.log" doc export "$GEO" "$OUT/sample-georef.geojson" \
  --crs EPSG:4326 --force > /dev/null
echo "export:   $OUT/sample-georef.geojson"
frame="$OUT/frame-gis.png"
host "frame gis" "$LOGS/frame-gis.log" render "$GEO" --out "$frame" --size 1600x900 \
  --camera 0,-280,150,0,0,10 --home "$VIEW_HOME" --library "$LIBRARY"
echo "frame:    $frame"
# How its labels show from that camera (each imported label must be built).
cat > "$SESSIONS/gis.json" <<'JSON'
{
  "format": "korax-session",
  "version": 1,
  "steps": [
    {"do": "start"},
    {"do": "resize", "width": 1600, "height": 900},
    {"do": "open", "document": "../sample-georef.kxdoc.json"},
    {"do": "camera", "eye": [0, -280, 150], "target": [0, 0, 10]},
    {"do": "clock", "advance": 2000},
    {"do": "idle"},
    {"do": "census", "title": "georeferenced sample with imported places, 3d"}
  ]
}
JSON
rm -rf "$OUT/home-gis"
mkdir -p "$OUT/home-gis"
host "session gis" "$LOGS/gis.log" run "$SESSIONS/gis.json" --home "$OUT/home-gis" --library "$LIBRARY" \
  > "$SESSIONS/gis.txt"
cat "$SESSIONS/gis.txt"
check_built "the georeferenced sample (session gis)" "$SESSIONS/gis.txt"

# The fixed labels' text style, from the LabelParameter section of Config.ini: the street view in
# screen mode with the default style and two others, to judge weight, decorations and colour.
for style in "default=" \
  "bold-underlined=lfHeight=-32\nlfWidth=0\nlfWeight=700\nlfUnderline=1\nColorR=255\nColorG=220\nColorB=60\n" \
  "italic-struck=lfHeight=-28\nlfWidth=0\nlfWeight=400\nlfItalic=1\nlfStrikeOut=1\nColorR=255\nColorG=80\nColorB=80\n"; do
  name="${style%%=*}"
  home="$OUT/home-text-$name"
  rm -rf "$home"
  mkdir -p "$home"
  printf '[Options]\nShowMap=0\nShowNorthLabel=0\n[LabelParameter]\n%b' "${style#*=}" > "$home/Config.ini"
  frame="$OUT/frame-text-$name.png"
  host "frame text style $name" "$LOGS/frame-text-$name.log" render "$DOC" --out "$frame" --mode screen \
    --size 1200x675 --camera "180,-60,40,20,20,10" --home "$home" --library "$LIBRARY"
  echo "frame:    $frame"
done

# Readable labels: the sample document from one camera, as placed and then decluttered with halos
# around the label texts, in each display mode; the census of each.
cp "$HERE/sessions/readable.json" "$SESSIONS/"
rm -rf "$OUT/home-readable"
mkdir -p "$OUT/home-readable"
host "session readable" "$LOGS/readable.log" run "$SESSIONS/readable.json" --home "$OUT/home-readable" \
  --library "$LIBRARY" > "$SESSIONS/readable.txt"
cat "$SESSIONS/readable.txt"
check_built "the labels document (session readable)" "$SESSIONS/readable.txt"
for frame in 3d-as-placed 3d-decluttered screen-as-placed screen-decluttered; do
  echo "frame:    $SESSIONS/readable-$frame.png"
done

# The viewer with the fixed-label dialog open, as a person sees it: on the display, or on a
# private X server when there is none.
SCREENSHOT="$(dirname "$HOST")/../tests/viewer-screenshot"
SHOT="$OUT/viewer-dialog.png"
if [ -x "$SCREENSHOT" ] && command -v xdotool >/dev/null 2>&1; then
  display="${DISPLAY:-}"
  xvfb_pid=""
  if [ -z "$display" ] && command -v Xvfb >/dev/null 2>&1; then
    for n in $(seq 57 120); do
      if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
    done
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  fi
  if [ -n "$display" ]; then
    log="$OUT/viewer.log"
    DISPLAY="$display" "$HOST" view "$DOC" --library "$LIBRARY" --home "$VIEW_HOME" --size 1280x720 > "$log" 2>&1 &
    viewer_pid=$!
    for _ in $(seq 150); do grep -q "the view is" "$log" && break; sleep 0.2; done
    where="$(sed -n 's/.* at \([0-9-]*\),\([0-9-]*\) on the screen/\1 \2/p' "$log")"
    if [ -n "$where" ]; then
      set -- $where
      DISPLAY="$display" xdotool mousemove $(($1 + 640)) $(($2 + 360))
      sleep 0.3
      DISPLAY="$display" xdotool key ctrl+l
      sleep 1.5
      "$SCREENSHOT" "$display" "$SHOT" && echo "viewer:   $SHOT"
      DISPLAY="$display" xdotool key Escape
    else
      echo "viewer:   not shown ($(head -n 1 "$log"))"
    fi
    kill "$viewer_pid" 2>/dev/null || true
    wait "$viewer_pid" 2>/dev/null || true
  else
    echo "viewer:   not shown (no display and no Xvfb)"
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
fi
