// What the host's command stack costs per change on documents of 1 000, 10 000 and 100 000 labels
// (every tenth a signboard carrying a 30 KB picture): a label added, then recorded as a step
// (Record compares every top-level node with what the stack saw last), and the step taken back
// (Undo), so that the document stays its size. BM_RecordEdit edits a label in the middle instead.

#include <benchmark/benchmark.h>

#include <string>

#include "host/document/document.h"
#include "host/model/command_stack.h"
#include "host/model/model_tree.h"
#include "host/records/label_records.h"

namespace {

using namespace korax::host;

DocumentNode Node(size_t i) {
    DocumentNode node;
    node.name = "标注 " + std::to_string(i);
    node.data.id = "{00000000-0000-0000-0000-" + std::to_string(100000000000 + i) + "}";
    const RecordKind kind = i % 10 == 0 ? RecordKind::Signboard : RecordKind::Fixed;
    node.data.text2 = ModelTypeCaption(kind);
    node.data.buffers.push_back(EncodeRecord(kind, Json{{"x", double(i)}}));
    if (kind == RecordKind::Signboard) node.data.buffers.emplace_back(30000, static_cast<unsigned char>(i));
    return node;
}

struct Opened {
    explicit Opened(size_t labels) {
        Document document;
        for (size_t i = 0; i < labels; ++i) document.nodes.push_back(Node(i));
        tree.AddDocument("doc", std::move(document));
        stack.Track(0, tree.Documents()[0].document);
    }
    ModelTree tree;
    CommandStack stack;
};

void BM_RecordAddAndUndo(benchmark::State& state) {
    Opened opened(size_t(state.range(0)));
    const DocumentNode added = Node(size_t(state.range(0)));
    for (auto _ : state) {
        opened.tree.AddNode(0, added);
        opened.stack.Record(opened.tree);
        opened.stack.Undo(opened.tree);
    }
    state.counters["labels"] = double(state.range(0));
}
BENCHMARK(BM_RecordAddAndUndo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_RecordEdit(benchmark::State& state) {
    Opened opened(size_t(state.range(0)));
    const size_t middle = size_t(state.range(0)) / 2 + 1;
    double x = 0;
    for (auto _ : state) {
        opened.tree.EditDocument(0).nodes[middle].data.buffers[0] =
            EncodeRecord(RecordKind::Fixed, Json{{"x", x += 1}});
        opened.stack.Record(opened.tree);
    }
    state.counters["labels"] = double(state.range(0));
    state.counters["steps"] = double(opened.stack.UndoDepth());
}
BENCHMARK(BM_RecordEdit)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
