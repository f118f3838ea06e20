#!/usr/bin/env bash
# Builds the labels sample: the signboard pictures (drawn by make_signboard_pictures.py), the
# picture library examples/library/ made with the library's own store, and the document
# examples/labels.kxdoc.json with 24 fixed labels and 10 signboards whose pictures are in it.
# Usage: examples/make_labels.sh BUILD_DIR   (a configured and built tree, e.g. build/dev)
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/.." && pwd)"
BUILD="$(cd "$1" && pwd)"
HOST="$BUILD/host/korax-host"
OUT="$HERE/labels.kxdoc.json"
LIB="$HERE/library"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

python3 "$HERE/make_signboard_pictures.py" "$WORK/pictures"

g++ -std=c++20 -O1 -I"$ROOT" "$HERE/tools/make_library.cpp" -o "$WORK/make_library" \
  -L"$BUILD/resource-manager" -L"$BUILD/platform" -lKORAXResourceManager -lkorax_platform \
  -Wl,-rpath,"$BUILD/resource-manager:$BUILD/platform"
rm -rf "$LIB"
mkdir -p "$LIB/packs"
cp "$HERE/packs/"*.png "$LIB/packs/"
"$WORK/make_library" "$LIB" "$HERE/library.tsv" "$WORK/pictures" > "$WORK/stored.tsv"
stored() { awk -F'\t' -v p="$1" '$1 == p { print $2 }' "$WORK/stored.tsv"; }

doc() { "$HOST" doc "$@"; }
doc new --force "$OUT"
doc add-building "$OUT" "行政楼" --min=-60,20,0 --max=-20,50,24 --color '#c9b79c'
doc add-building "$OUT" "图书馆 Library" --min=10,30,0 --max=50,70,18 --color '#a7b8c8'
doc add-building "$OUT" "体育馆" --min=60,40,0 --max=110,80,15 --color '#b8c8a7'

n=0
fixed() {  # JSON [NAME]
  n=$((n + 1))
  local id
  id=$(printf '{0B5E1A00-0000-4000-8001-%012d}' "$n")
  if [ $# -gt 1 ]; then doc add-fixed "$OUT" "$1" --name "$2" --id "$id"; else doc add-fixed "$OUT" "$1" --id "$id"; fi
}
fixed '{"text":"北门","x":0,"y":150,"z":2,"heightPixels":40,"maxDistance":500}'
fixed '{"text":"南门 South Gate","x":0,"y":-150,"z":2,"heightPixels":48,"limitDistance":false}'
fixed '{"text":"行政楼","x":-40,"y":35,"z":26,"heightPixels":32}'
fixed '{"text":"Administration","x":-40,"y":35,"z":30,"heightPixels":20,"maxDistance":200}'
fixed '{"text":"图书馆","x":30,"y":50,"z":20,"heightPixels":32}'
fixed '{"text":"Library","x":30,"y":50,"z":24,"heightPixels":24,"limitDistance":false}'
fixed '{"text":"体育馆","x":85,"y":60,"z":17,"heightPixels":36,"maxDistance":400}'
fixed '{"text":"Sports Hall","x":85,"y":60,"z":21,"heightPixels":18,"maxDistance":150}'
fixed '{"text":"第一教学楼","x":-50,"y":-40,"z":32,"heightPixels":28,"maxDistance":300}'
fixed '{"text":"Teaching Building 1","x":-50,"y":-40,"z":36,"heightPixels":16,"maxDistance":120}'
fixed '{"text":"第二教学楼","x":-90,"y":-40,"z":30,"heightPixels":28}'
fixed '{"text":"实验楼 Lab","x":-90,"y":20,"z":20,"heightPixels":24,"maxDistance":250}'
fixed '{"text":"食堂","x":60,"y":-40,"z":8,"heightPixels":32,"maxDistance":200}'
fixed '{"text":"Canteen","x":60,"y":-40,"z":12,"heightPixels":16,"maxDistance":80}'
fixed '{"text":"学生宿舍 1号楼","x":-120,"y":-100,"z":20,"heightPixels":24}'
fixed '{"text":"Dormitory 2","x":-80,"y":-110,"z":20,"heightPixels":20,"maxDistance":180}'
fixed '{"text":"停车场 P","x":80,"y":-80,"z":1,"heightPixels":20,"maxDistance":80}'
fixed '{"text":"湖心亭","x":0,"y":0,"z":3,"heightPixels":30,"maxDistance":350}'
fixed '{"text":"Lake","x":10,"y":-10,"z":1,"heightPixels":14,"limitDistance":false}'
fixed '{"text":"钟楼 Clock Tower","x":-10,"y":80,"z":40,"heightPixels":44,"maxDistance":600}'
# Labels of the 3D block label group: their group is the name before the last ".".
fixed '{"text":"东区","x":120,"y":0,"z":5,"heightPixels":40,"maxDistance":500}' "三维块标注组.东区.名称"
fixed '{"text":"East Campus","x":120,"y":0,"z":9,"heightPixels":20,"maxDistance":300}' "三维块标注组.东区.英文"
fixed '{"text":"西区","x":-160,"y":0,"z":5,"heightPixels":40,"maxDistance":500}' "三维块标注组.西区.名称"
fixed '{"text":"小","x":5,"y":5,"z":1,"heightPixels":9,"maxDistance":50}'

m=0
board() {  # NAME PICTURE X Y Z HEIGHT WIDTH MAX HINT [limit]
  m=$((m + 1))
  local id picture limit
  id=$(printf '{0B5E1A00-0000-4000-8002-%012d}' "$m")
  picture=$(stored "$2")
  limit=${10:-true}
  doc add-signboard "$OUT" \
    "{\"name\":\"$1\",\"picture\":\"$picture\",\"x\":$3,\"y\":$4,\"z\":$5,\"height\":$6,\"width\":$7,\"maxDistance\":$8,\"hintText\":\"$9\",\"limitDistance\":$limit}" \
    --picture "$LIB/Label/Pictures/$picture" --name "标识牌$m" --id "$id"
}
board "商店" shop.png 45 -10 0 4 3 300 "校园超市 营业 8:00-22:00"
board "咖啡馆 Café" cafe.png 47 -32 0 3 3 200 "Coffee & tea"
board "停车场" parking.png 80 -70 0 5 5 400 "地面停车场 P1" false
board "医务室" clinic.png -20 -10 0 4 2.5 120 "急救电话 120"
board "图书馆 Library" library.png 25 28 0 4 3 300 "开放时间 7:30-22:30"
board "北门" gate.png 6 148 0 5 4 500 "North Gate"
board "卫生间" toilet.png 62 -20 0 3 2.25 150 "WC"
board "公交站 Bus" bus.png -30 -140 0 4 3 250 "校车 7:00-19:00"
board "问讯处" info.png -6 -148 0 4 3 200 "Information"
board "体育馆" sports.png 60 38 0 4 3 300 "Sports Hall"
echo "wrote $OUT and $LIB"
