#pragma once
// The viewer's everyday editing of labels: undo and redo, delete, copy and paste, and moving
// labels by dragging them onto the point of the scene under the pointer. Every change is one step
// of the host's command stack, and the plug-in is told as for any change of the document.
//
// The labels are picked by node name, as the viewer's selection holds them, in one open document.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/services/reference_host.h"
#include "platform/environment.h"
#include "platform/geometry.h"

namespace korax::host::viewer {

// Removes every label node with one of these names (at any depth); the number removed.
size_t DeleteLabels(ReferenceHost& host, size_t document, const std::set<std::string>& names);

// The label nodes with these names, as they are, for pasting later.
std::vector<DocumentNode> CopyLabels(const Document& document, const std::set<std::string>& names);

// Appends copies of the nodes to the document's top level, each with a new id and a name of its own
// (the copied name, with " 2", " 3", … when taken), and no import source, so that importing the
// data again updates the original only. With `at`, the copies move so that the first one's anchor
// is there, the others keeping their places to it. The new nodes' names.
std::vector<std::string> PasteLabels(ReferenceHost& host, size_t document,
                                     const std::vector<DocumentNode>& copied,
                                     const std::optional<AcGePoint3d>& at);

// Moves the labels with these names so that `dragged` stands on `to` (document coordinates) and the
// others keep their places to it. False when `dragged` is no label node of the document.
bool MoveLabels(ReferenceHost& host, size_t document, const std::set<std::string>& names,
                const std::string& dragged, const AcGePoint3d& to);

// The anchor a label node's record holds, in document coordinates; none for a node without a record.
std::optional<AcGePoint3d> LabelAnchorOf(const DocumentNode& node);

// The point of the scene under a view pixel as the host's scene point service finds it (the ground,
// the buildings and the scene's models, but not the labels standing there), in document coordinates.
std::optional<AcGePoint3d> ScenePointAt(HostState& state, POINT pixel);

// Undo and redo with what the viewer tells: the notice, empty when there was nothing to do.
std::string UndoLastStep(ReferenceHost& host);
std::string RedoNextStep(ReferenceHost& host);

// A label dragged with the left button: it starts on a selected label, becomes a drag once the
// pointer left the click's slop, and ends with the button (moving the selection) or Escape.
class LabelDrag {
  public:
    void Press(const std::string& label, POINT at) { label_ = label, from_ = at, dragging_ = false; }
    // True once the press became a drag.
    bool Motion(POINT at, int slop);
    bool Dragging() const { return dragging_; }
    bool Pressed() const { return !label_.empty(); }
    const std::string& Label() const { return label_; }
    // Forgets the press; what was dragged, if a drag was on.
    std::optional<std::string> Release();
    // Escape: true when a drag was on.
    bool Cancel();

  private:
    std::string label_;
    POINT from_{0, 0};
    bool dragging_ = false;
};

}  // namespace korax::host::viewer
