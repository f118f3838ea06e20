#include "plugin/scene/signboard_model.h"

#include <cstdint>
#include <map>
#include <utility>

#include "platform/guid.h"
#include "platform/paths.h"
#include "plugin/overlays/overlay_pictures_load.h"
#include "plugin/scene/fixed_label_model_parts.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "resource-manager/db_resource.h"
#include "sdk/entry.h"
#include "sdk/label_records.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

namespace {

// Signboard pictures are anchored at their point, the picture's bottom centre.
constexpr uint32_t kSignboardPictureMode = 7;

}  // namespace

template <typename Record>
Record* SignboardPictureRecords::Kept(const SharedPicture& picture, std::unique_ptr<Record> Records::*kept) {
    if (!picture) return nullptr;
    Records& records = records_[picture.get()];
    if (records.*kept) return (records.*kept).get();
    if (!records.picture) records.picture = picture;
    const size_t bytes = picture->pixels.size() * sizeof(uint32_t);
    if (bytes > kMostBytes - bytes_) return nullptr;
    bytes_ += bytes;
    records.*kept = std::make_unique<Record>();
    (records.*kept)->image = *picture;
    return (records.*kept).get();
}

PictureItem* SignboardPictureRecords::Item(const SharedPicture& picture) {
    return Kept(picture, &Records::item);
}

SceneTexture* SignboardPictureRecords::Texture(const SharedPicture& picture) {
    return Kept(picture, &Records::texture);
}

const RgbaImage* GetSignboardPicture(const CLabelProc::PicLabel& record) {
    std::map<CString, RgbaImage>& cache = GetLabelRegistry().pictureCache;
    if (const auto found = cache.find(record.picture); found != cache.end()) return &found->second;

    // The name is always taken relative to the library, even when it reads as a full path, and
    // must stay inside it: the same rule as for restoring a picture from the document.
    if (!IsContainedRelativePath(record.picture.View())) return nullptr;
    const CString path =
        KORAXResourceManager::CDBResource::GetItemPictureFolderFullPath() + u"\\" + record.picture;
    RgbaImage picture;
    if (!LoadRgbaImage(path, picture)) return nullptr;
    return &cache.emplace(record.picture, std::move(picture)).first->second;
}

SharedPicture GetSharedSignboardPicture(const CLabelProc::PicLabel& record) {
    LabelRegistry& registry = GetLabelRegistry();
    if (SharedPicture shared = registry.GetSharedPicture(record.picture)) return shared;
    if (GetSignboardPicture(record) == nullptr) return nullptr;
    return registry.GetSharedPicture(record.picture);
}

bool BuildSignboardModel(const CLabelProc::PicLabel& record, const CString& objectName, bool registerOnly,
                         SignboardPictureRecords* pictures, LabelTemplateBodies* bodies) {
    if (record.picture.IsEmpty()) return false;
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (host.sceneObjects == nullptr) return false;
    ISceneObjectService& scene = *host.sceneObjects;
    // One copy of the pixels for every record of this picture; the host gets its own below. Held
    // here: a message the host delivers inside one of the calls below may clear the picture cache.
    const SharedPicture picture = GetSharedSignboardPicture(record);
    if (!picture) return false;

    const double width = record.width;
    const double height = record.height;
    const double pixelsPerMetre = CLabelProc::GetMeterToPix();
    LabelTextRecord text;
    text.objectName = objectName;
    text.corner1 = AcGePoint3d(record.x - width / 2, record.y, record.z);
    text.corner2 = AcGePoint3d(record.x + width / 2, record.y + height, record.z);
    text.limitDistance = record.limitDistance;
    text.maxDistance = record.maxDistance;
    text.pixelWidth = width * pixelsPerMetre;
    text.pixelHeight = height * pixelsPerMetre;
    text.position = AcGePoint3d(record.x, record.y, record.z);

    if (!registerOnly) {
        SceneTexture own;
        SceneTexture* texture = pictures ? pictures->Texture(picture) : nullptr;
        if (texture == nullptr) {
            own.image = *picture;
            texture = &own;
        }
        texture->id = NewGuid();
        if (!scene.AddTexture(*texture, texture->id)) return false;
        SceneMaterial material = MakeLabelMaterial(texture->id);
        material.factor1 = 1.0f;
        if (!scene.AddMaterial(material, true, material.id)) return false;
    }
    const GUID group{};
    if (!scene.CreateGroup(group, true)) return false;

    LabelRegistry& registry = GetLabelRegistry();
    registry.AppendTextRecord(std::move(text), picture);
    if (registerOnly) return true;

    const GUID nodeId = NewGuid();
    CString nodeName;
    std::shared_ptr<const SceneModelNode> body;
    {
        // The node's mesh reserves whole chunks, which go as soon as the host has the node. The
        // entry's template body is a copy sized to the rectangle (see LabelTemplateBodies).
        const SceneModelNode node = MakeLabelNode(nodeId, width, height);
        registry.signboardModels.Prefetch(node.name.View());  // put below
        if (!scene.AddModelNode(node, nodeId)) return false;
        nodeName = node.name;
        LabelTemplateBodies own;
        body = (bodies ? *bodies : own).Body(node, width, height);
    }

    LabelModel model = MakeLabelRectangleModel(nodeId, AcGePoint3d(record.x, record.y, record.z), width,
                                               height, record.limitDistance, record.maxDistance);
    model.groupName = nodeName;
    model.name = objectName;
    model.kind = LabelKind::Signboard;
    model.pictureWidth = width * pixelsPerMetre;
    model.pictureHeight = height * pixelsPerMetre;
    model.text = record.name;

    const AcGePoint3d position = model.position;
    registry.AppendLabelModel(std::move(model));
    // Filled where it stands. The template is the node as the host got it, its body shared by
    // the signboards of its size.
    if (SignboardModelEntry* entry =
            registry.PutEmptySignboardModelOf(registry.labelModels.size() - 1, nodeName)) {
        entry->hoverText = record.hintText;
        entry->position = position;
        entry->SetTemplate(nodeName, std::move(body));
        entry->ShowTemplate();
        entry->objectName = objectName;
    }
    return true;
}

bool PlaceSignboard(const CLabelProc::PicLabel& record, const CString& objectName, bool labelsHidden,
                    SignboardPictureRecords* pictures) {
    if (record.picture.IsEmpty()) return false;
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (host.modelTree == nullptr || host.screenObjects == nullptr) return false;
    // In a run the picture is the shared one, whose record the run keeps.
    const SharedPicture shared = pictures ? GetSharedSignboardPicture(record) : nullptr;
    const RgbaImage* picture = pictures ? shared.get() : GetSignboardPicture(record);
    if (picture == nullptr) return false;

    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    // Without a client size the picture's fractions of the view would be undefined.
    if (metrics.clientWidth <= 0 || metrics.clientHeight <= 0) return false;
    const double pixelsPerMetre = CLabelProc::GetMeterToPix();

    PictureItem own;
    PictureItem* kept = pictures ? pictures->Item(shared) : nullptr;
    if (kept == nullptr) own.image = *picture;
    PictureItem& item = kept ? *kept : own;
    item.height = record.height * pixelsPerMetre / metrics.clientHeight;
    item.width = record.width * pixelsPerMetre / metrics.clientWidth;

    const AcGePoint3d position(record.x, record.y, record.z);
    AcGePoint3d screen;
    double depth = 0.0;
    const bool projected = ProjectLabelPictureAnchor(host, position, screen, depth);

    item.position =
        LabelPicturePosition(screen, labelsHidden, record.limitDistance, record.maxDistance, depth);
    item.mode = kSignboardPictureMode;

    const GUID objectId = NewGuid();
    if (!host.screenObjects->AddPicture(item, objectId, 1.0)) return false;

    LabelRegistry& registry = GetLabelRegistry();
    HoverEntry hover;
    hover.name = objectName;
    hover.objectId = objectId;
    hover.depth = depth;
    // The anchor is the rectangle's bottom centre; y grows downwards in the view.
    hover.minX = screen.x - item.width / 2;
    hover.maxX = screen.x + item.width / 2;
    hover.minY = screen.y - item.height;
    hover.maxY = screen.y;
    hover.z = screen.z;
    hover.hoverText = record.hintText;
    hover.hidden = !projected;
    const uint32_t hoverSlot = registry.AppendHoverEntry(std::move(hover));

    PlacedLabel placed;
    placed.kind = LabelKind::Signboard;
    placed.objectId = objectId;
    placed.position = position;
    placed.limitDistance = record.limitDistance;
    placed.maxDistance = record.maxDistance;
    placed.mode = kSignboardPictureMode;
    placed.hasNode = false;
    placed.nodeName = objectName;
    placed.groupName = record.name;
    placed.width = item.width;
    placed.height = item.height;
    placed.hoverSlot = hoverSlot;
    registry.AppendPlacedLabel(std::move(placed));
    return projected;
}

}  // namespace KORAXAppLabel
