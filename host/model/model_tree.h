#pragma once
// The host's scene model tree: the open documents, the model types plug-ins registered, the
// named models of the scene with their hidden state, and the document-to-world offset.
//
// What a caller may rely on:
// - Named models are the buildings and the nodes (at any depth) of every open document, by name;
//   a name that several objects share names them all, with one hidden state.
// - Model types keep what RegisterModelType was given, in registration order; a caption
//   registered again (the plug-in does so at every scene start) replaces its entry in place.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/document/document.h"
#include "host/model/slot_index.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/guid.h"
#include "sdk/records.h"

namespace korax::host {

struct RegisteredModelType {
    GUID id{};
    GUID owner{};
    CString caption;
    CString text1;
    CString text2;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
};

struct OpenDocument {
    std::string source;  // the file it was read from
    Document document;
};

class ModelTree {
  public:
    ModelTree() = default;
    // The name index points into the named models.
    ModelTree(const ModelTree&) = delete;
    ModelTree& operator=(const ModelTree&) = delete;

    void RegisterModelType(const ModelTypeRegistration& registration);
    bool IsModelType(std::string_view captionUtf8) const;
    const std::vector<RegisteredModelType>& ModelTypes() const { return modelTypes_; }

    void AddDocument(std::string source, Document document);
    const std::vector<OpenDocument>& Documents() const { return documents_; }
    // The host's own edits of an open document; a node added through AddNode is a named model.
    Document& EditDocument(size_t index) { return documents_.at(index).document; }
    void AddNode(size_t index, DocumentNode node);
    // An open document changed as a whole (a copy edited and taken back); its new names are models.
    void ReplaceDocument(size_t index, Document document);
    // The top-level nodes [at, at + count) of an open document give way to `nodes`; their names are
    // models.
    void ReplaceNodes(size_t index, size_t at, size_t count, const std::vector<DocumentNode>& nodes);
    // The file an open document is saved to from now on (it was saved under another name).
    void SetSource(size_t index, std::string source) { documents_.at(index).source = std::move(source); }

    // False when no model has that name (an empty name names none).
    bool SetModelHidden(const CString& name, bool hidden);
    const std::map<std::u16string, bool, std::less<>>& NamedModels() const { return namedModels_; }

    AcGeVector3d originOffset;

  private:
    void AddNames(const std::vector<DocumentNode>& nodes);
    void AddName(const std::string& nameUtf8);

    std::vector<RegisteredModelType> modelTypes_;
    std::vector<OpenDocument> documents_;
    std::map<std::u16string, bool, std::less<>> namedModels_;  // name -> hidden
    // The plug-in hides and shows models by name on every camera move, walking its labels in the
    // order their nodes were added: the few names after the one found last are compared first,
    // as they are (their texts lie one after the other in the order added, so this reads memory
    // in order and hashes nothing), then an index of the names' hashes.
    std::u16string_view NameAt(uint32_t slot) const {
        return std::u16string_view(nameTexts_.data() + nameStarts_[slot],
                                   nameStarts_[slot + 1] - nameStarts_[slot]);
    }
    uint32_t FindName(std::u16string_view name) const;
    std::vector<std::pair<const std::u16string, bool>*> namedSlots_;  // in the order added
    std::vector<char16_t> nameTexts_;                                 // the names, by slot
    std::vector<uint32_t> nameStarts_{0};  // where each slot's name starts, and the end
    SlotIndex namedIndex_;
    mutable uint32_t lastNamed_ = SlotIndex::kNone;
};

// The scene model node the host hands a plug-in for a document node, with everything the node
// carries.
SceneModelNode ToSceneModelNode(const DocumentNode& node);

}  // namespace korax::host
