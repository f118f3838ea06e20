#pragma once
// HoverIndex: the registry's hover list indexed for one refresh pass, so that finding a
// signboard's entry and moving it to its place in depth order cost O(log n) however long the
// list is (a move of a few places costs a few steps). Indexing costs O(n) once per list: on the
// first use, and again after the list was rebuilt.
//
// What a caller may rely on:
// - The hover list runs nearest first by HoverDepthBefore. After MoveToDepthOrder the list is
//   exactly what a stable sort of the whole list by HoverDepthBefore gives: after every entry of
//   smaller depth, before every entry of greater depth, and among equal depths where it stood.
// - The index notices when the document reload or the host's scene start-up rebuilt the hover
//   list (NoteHoverListRebuilt, or a different size) and indexes it again; it never uses an
//   entry of a list that has been cleared.
// - A list that is out of order when indexed (entries added or changed outside a refresh pass)
//   is sorted whole on the first move, which is what the stable sort would have done.

#include <list>
#include <memory>

#include "platform/guid.h"
#include "plugin/state/label_registry.h"

namespace KORAXAppLabel {

// Nearer first: plain "<" on depths, except that a NaN depth (a projection that gave no
// distance) comes after every number, +infinity included, and NaNs keep their order among
// themselves. "<" alone would call a NaN equal to every depth, which orders nothing; for
// depths without NaN the two are the same.
bool HoverDepthBefore(double a, double b);

class HoverIndex {
  public:
    HoverIndex();
    ~HoverIndex();
    HoverIndex(const HoverIndex&) = delete;
    HoverIndex& operator=(const HoverIndex&) = delete;

    // The entry of that object in the registry's hover list, or the list's end. With several
    // entries of one object, the one that stood first when the list was indexed.
    std::list<HoverEntry>::iterator Find(LabelRegistry& registry, const GUID& objectId);

    // Moves entry, the one entry of the registry's hover list whose depth has just changed, to
    // its place in depth order (see above).
    void MoveToDepthOrder(LabelRegistry& registry, std::list<HoverEntry>::iterator entry);

  private:
    struct Table;
    std::unique_ptr<Table> table_;
};

// Counts the document reloads of the process; the hover index compares it to know that the hover
// list was rebuilt. Called by the reload after it has cleared the hover list.
void NoteHoverListRebuilt();

}  // namespace KORAXAppLabel
