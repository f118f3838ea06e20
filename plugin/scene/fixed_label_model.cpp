#include "plugin/scene/fixed_label_model.h"

#include <cstdint>
#include <utility>

#include "platform/guid.h"
#include "plugin/base/plugin_context.h"
#include "plugin/overlays/text_halo.h"
#include "plugin/scene/fixed_label_model_parts.h"
#include "plugin/scene/label_text_style.h"
#include "plugin/settings/cached_settings.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "sdk/entry.h"
#include "sdk/label_records.h"
#include "sdk/label_rules.h"
#include "sdk/screen_records.h"

namespace KORAXAppLabel {

namespace {

// Picture objects of labels are anchored at their point (the label's bottom centre).
constexpr uint32_t kLabelPictureMode = 7;

// The last rendered text picture given a halo, as rendered and with its halo. In screen mode each
// label is rendered twice, and labels of one text again, and the host gives the same pixels for
// the same text and style: the halo, the costliest step of the plug-in's own, is then taken from
// here rather than drawn again. The same pixels and settings always give the same halo.
struct LastHaloedText {
    RgbaImage rendered;
    int widthPixels = 0;  // 0: nothing kept
    uint32_t color = 0;
    RgbaImage haloed;
};

// AddLabelHalo, drawn once per distinct picture and halo setting in a row. The setting the halo
// was drawn with is the one read before and after it (the settings group changes only when it is
// read again, at most every 1500 ms).
void AddHalo(RgbaImage& image) {
    const ReadabilitySettings settings = ReadReadabilitySettings();
    if (settings.haloWidthPixels <= 0) return;
    LastHaloedText& last = CurrentPluginContext().Get<LastHaloedText>();
    if (last.widthPixels == settings.haloWidthPixels && last.color == settings.haloColor &&
        last.rendered == image) {
        image = last.haloed;
        return;
    }
    last.widthPixels = 0;
    last.rendered = image;
    AddLabelHalo(image);
    const ReadabilitySettings after = ReadReadabilitySettings();
    if (after.haloWidthPixels != settings.haloWidthPixels || after.haloColor != settings.haloColor) return;
    last.haloed = image;
    last.widthPixels = settings.haloWidthPixels;
    last.color = settings.haloColor;
}

bool RenderLabelText(ISceneObjectService& scene, const CString& text, const LabelTextStyle& style,
                     RgbaImage& image) {
    if (!scene.RenderTextImage(text, style.font, GetLabelTextColor(style), kLabelTextBackground, image)) {
        return false;
    }
    // A picture without pixels would give the label an undefined width.
    if (image.width == 0 || image.height == 0) return false;
    AddHalo(image);
    return true;
}

}  // namespace

bool BuildFixedLabelModel(const CLabelProc::FixedLabel& record, const CString& objectName, bool registerOnly,
                          const CString& groupName) {
    if (record.text.IsEmpty()) return false;
    LabelTextStyle style;
    LoadLabelTextStyle(style);
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (host.sceneObjects == nullptr || host.modelTree == nullptr) return false;
    ISceneObjectService& scene = *host.sceneObjects;

    const double heightMetres = LabelRules::FixedLabelHeightMetres(record.heightPixels);
    const double pixelsPerMetre = CLabelProc::GetMeterToPix();

    SceneTexture texture;
    if (!RenderLabelText(scene, record.text, style, texture.image)) return false;
    if (!scene.AddTexture(texture, texture.id)) return false;

    if (!registerOnly) {
        SceneMaterial material = MakeLabelMaterial(texture.id);
        if (!scene.AddMaterial(material, true, material.id)) return false;
        const GUID group{};
        if (!scene.CreateGroup(group, true)) return false;
    }

    const uint32_t pictureWidth = texture.image.width;
    const uint32_t pictureHeight = texture.image.height;
    const double widthMetres = static_cast<double>(pictureWidth) / pictureHeight * heightMetres;
    const AcGePoint3d bottomLeft(-widthMetres / 2, 0.0, 0.0);
    const AcGePoint3d topRight(widthMetres / 2, heightMetres, 0.0);
    const AcGePoint3d position(record.x, record.y, record.z);

    LabelRegistry& registry = GetLabelRegistry();
    {
        LabelTextRecord text;
        text.objectName = objectName;
        text.corner1 = bottomLeft;
        text.corner2 = topRight;
        text.limitDistance = record.limitDistance;
        text.maxDistance = record.maxDistance;
        text.pixelWidth = widthMetres * pixelsPerMetre;
        text.pixelHeight = heightMetres * pixelsPerMetre;
        text.position = position;
        // The host has its copy of the texture; the record takes the rendered pixels over, and
        // labels of the same text share one copy of them.
        text.picture = std::move(texture.image);
        registry.AppendTextRecord(std::move(text));
    }
    if (registerOnly) return true;

    const GUID nodeId = NewGuid();
    {
        // The node's mesh reserves whole chunks; it is freed as soon as the host has it.
        const SceneModelNode node = MakeLabelNode(nodeId, widthMetres, heightMetres);
        if (!scene.AddModelNode(node, nodeId)) return false;
    }

    LabelModel model = MakeLabelRectangleModel(nodeId, position, widthMetres, heightMetres,
                                               record.limitDistance, record.maxDistance);
    model.groupName = groupName;
    model.kind = LabelKind::FixedLabel;
    model.pictureWidth = pictureWidth;
    model.pictureHeight = pictureHeight;
    model.nodeName = groupName;
    registry.AppendLabelModel(std::move(model));
    return true;
}

bool PlaceFixedLabel(const CLabelProc::FixedLabel& record, bool labelsHidden, const CString& groupName) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (host.modelTree == nullptr || host.screenObjects == nullptr || host.sceneObjects == nullptr ||
        host.viewport == nullptr)
        return false;
    uint32_t viewWidth = 0;
    uint32_t viewHeight = 0;
    host.viewport->GetViewportSize(viewWidth, viewHeight);
    // Without a view size the picture's fractions of the view would be undefined.
    if (viewWidth == 0 || viewHeight == 0) return false;

    LabelTextStyle style;
    LoadLabelTextStyle(style);

    const AcGePoint3d position(record.x, record.y, record.z);
    AcGePoint3d screen;
    double depth = 0.0;
    const bool projected = ProjectLabelPictureAnchor(host, position, screen, depth);

    PictureItem item;
    item.position =
        LabelPicturePosition(screen, labelsHidden, record.limitDistance, record.maxDistance, depth);
    if (!RenderLabelText(*host.sceneObjects, record.text, style, item.image)) return false;
    item.width = static_cast<double>(item.image.width) / viewWidth;
    item.height = static_cast<double>(item.image.height) / viewHeight;
    item.mode = kLabelPictureMode;

    const GUID objectId = NewGuid();
    if (!host.screenObjects->AddPicture(item, objectId, 1.0)) return true;

    PlacedLabel placed;
    placed.kind = LabelKind::FixedLabel;
    placed.objectId = objectId;
    placed.position = position;
    placed.limitDistance = record.limitDistance;
    placed.maxDistance = record.maxDistance;
    placed.mode = kLabelPictureMode;
    placed.width = item.width;
    placed.height = item.height;
    if (!groupName.IsEmpty()) {
        placed.hasNode = true;
        placed.nodeName = groupName;
        host.modelTree->SetModelHidden(groupName, !IsInsideView(item.position), true);
    }
    GetLabelRegistry().AppendPlacedLabel(std::move(placed));
    return projected;
}

}  // namespace KORAXAppLabel
