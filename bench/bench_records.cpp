// Encoding and decoding of the two label records, as a document save and reload do them.

#include <benchmark/benchmark.h>

#include <vector>

#include "sdk/label_proc.h"

namespace {

using KORAXAppLabel::CLabelProc;

CLabelProc::FixedLabel SampleFixed() {
    CLabelProc::FixedLabel label;
    label.x = 512345.25;
    label.y = 3312345.5;
    label.z = 42.0;
    label.text = u"北门广场 3 号楼";
    return label;
}

CLabelProc::PicLabel SamplePic() {
    CLabelProc::PicLabel label;
    label.name = u"消防栓";
    label.hintText = u"消防栓 编号 A-017，最近检查 2014-09-05";
    label.picture = u"signboards\\hydrant.png";
    label.height = 4.0;
    label.width = 3.0;
    label.x = 512345.25;
    label.y = 3312345.5;
    label.z = 42.0;
    return label;
}

// Only the encoding call is repeated; the buffer is shared by all passes. The byte rate takes the
// size left by the last pass as the size of every pass.
template <typename Record>
void Encode(benchmark::State& state, const Record& record) {
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        record.GetDataIntoBuffer(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

// The source is encoded once, untimed, to obtain valid input. Each pass decodes into a new Record,
// so constructing and destroying it is part of the measured time.
template <typename Record>
void Decode(benchmark::State& state, const Record& source) {
    std::vector<unsigned char> buffer;
    source.GetDataIntoBuffer(buffer);
    for (auto _ : state) {
        Record record;
        benchmark::DoNotOptimize(record.SetDataFromBuffer(buffer));
        // Marking the whole record as used keeps the compiler from dropping stores to fields that
        // nothing reads.
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
}

// The sample is a temporary that lives until Encode returns, so it is built once, before the timed
// loop.
void BM_FixedLabelEncode(benchmark::State& state) {
    Encode(state, SampleFixed());
}
void BM_FixedLabelDecode(benchmark::State& state) {
    Decode(state, SampleFixed());
}
void BM_PicLabelEncode(benchmark::State& state) {
    Encode(state, SamplePic());
}
void BM_PicLabelDecode(benchmark::State& state) {
    Decode(state, SamplePic());
}

BENCHMARK(BM_FixedLabelEncode);
BENCHMARK(BM_FixedLabelDecode);
BENCHMARK(BM_PicLabelEncode);
BENCHMARK(BM_PicLabelDecode);

}  // namespace
