/*
 * Issues bare runs of host calls for placed labels, label models and whole reloads, which give a
 * benchmark a lower bound for the matching passes. The two free functions read the label registry
 * afresh on every call, while ReloadFloor takes its label counts, picture images and text style
 * once, in its constructor. Both reload variants replace the two label layers first and then add
 * one label after another. The three-dimensional one ends by running LabelUpdateFloor over the
 * models the registry holds at that moment.
 */
#include "label_floors.h"

#include <benchmark/benchmark.h>

#include "platform/guid.h"
#include "plugin/placement/label_update.h"
#include "plugin/scene/fixed_label_model_parts.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "sdk/screen_records.h"

namespace korax::bench {

void RefreshFloor(const HostInterfaceTable& host) {
    for (const KORAXAppLabel::PlacedLabelRecord& label :
         KORAXAppLabel::GetLabelRegistry().placedLabels.Records()) {
        // The offset is fetched inside the loop, so its call counts once per label here;
        // LabelUpdateFloor fetches it once for the whole pass.
        AcGeVector3d offset;
        host.modelTree->GetOriginOffset(offset);
        AcGePoint3d screen;
        double depth = 0.0;
        host.screenObjects->ProjectPoint(label.position + offset, screen, depth);
        PictureItem item;
        item.position = screen;
        item.width = label.width;
        item.height = label.height;
        item.mode = 7;
        benchmark::DoNotOptimize(host.screenObjects->MovePicture(label.objectId, item));
    }
}

void LabelUpdateFloor(const HostInterfaceTable& host) {
    AcGeVector3d offset;
    host.modelTree->GetOriginOffset(offset);
    const KORAXAppLabel::LabelModelList& models = KORAXAppLabel::GetLabelRegistry().labelModels;
    for (size_t i = 0; i < models.size(); ++i) {
        const KORAXAppLabel::LabelModelRecord& model = models[i];
        ViewCamera camera;
        host.view->GetViewCamera(camera);
        const AcGePoint3d anchor = model.position + offset;
        AcGePoint3d screen;
        double depth = 0.0;
        host.screenObjects->ProjectPoint(anchor, screen, depth);
        // This rule must read depth before the edge projections below, which write into the same
        // variable. The calls are made for visible labels too, so a label that comes back into
        // range is shown again. The comparison is strict: with maxDistance 500 a label at depth
        // 500 stays visible and one at 500.1 is hidden.
        if (model.limitDistance) {
            host.sceneObjects->SetObjectHidden(model.objectId, depth > model.maxDistance);
            if (model.kind == KORAXAppLabel::LabelKind::FixedLabel)
                host.modelTree->SetModelHidden(models.Strings(i).nodeName, depth > model.maxDistance, true);
        }
        AcGeMatrix3d rotation;
        KORAXAppLabel::BillboardRotation(camera, rotation);
        // The rotation applies first and the move to the anchor second, so the model's corner
        // points are relative to the anchor and turn about it.
        const AcGeMatrix3d turn = AcGeMatrix3d::translation(anchor.asVector()) * rotation;
        AcGePoint3d bottom;
        AcGePoint3d top;
        host.screenObjects->ProjectPoint(turn * model.bottomLeft, bottom, depth);
        host.screenObjects->ProjectPoint(turn * model.topLeft, top, depth);
        // The scale is the wanted height over the projected height of the unscaled model. With
        // pictureHeight 60 and edges 0.2 apart in y it is 60 / (0.2 * 600) = 0.5.
        const double scale = model.pictureHeight / ((bottom.y - top.y) * 600.0);
        // Scaling stands rightmost, so it works in the model's own coordinates and leaves the
        // anchor where it is.
        host.sceneObjects->SetNodeTransform(model.objectId, turn * AcGeMatrix3d::scaling(scale));
    }
}

ReloadFloor::ReloadFloor(const HostInterfaceTable& host, const std::vector<CString>& pictureNames)
    : host_(host) {
    KORAXAppLabel::LabelRegistry& registry = KORAXAppLabel::GetLabelRegistry();
    for (const CString& name : pictureNames) {
        // Both vectors get one entry per name in the same order, so an index means the same
        // picture in either.
        items_.emplace_back().image = registry.GetCachedPicture(name);
        textures_.emplace_back().image = registry.GetCachedPicture(name);
    }
    // These counts are a snapshot, so the registry must already hold the document's labels when
    // this object is built; labels added later do not change them.
    fixed_ = registry.fixedLabelNodes.size();
    signboards_ = registry.signboardNodes.size();
    KORAXAppLabel::LoadLabelTextStyle(style_);
}

void ReloadFloor::Layers() const {
    CString current;
    // The current layer is remembered by name and set again only after both layers exist anew, so
    // this also works when it is one of the two being replaced.
    host_.screenObjects->GetCurrentLayer(current);
    for (const char16_t* layer : {u"FixedLabel", u"Signboard"}) {
        host_.screenObjects->DeleteLayer(layer);
        host_.screenObjects->CreateLayer(layer, true, 10);
    }
    host_.screenObjects->SetCurrentLayer(current);
}

void ReloadFloor::Screen() const {
    Layers();
    const uint32_t color = KORAXAppLabel::GetLabelTextColor(style_);
    for (size_t i = 0; i < fixed_; ++i) {
        SceneTexture texture;
        // The text is rendered twice for each fixed label, once for the texture here and once for
        // the picture record below, and both renderings count towards the floor.
        host_.sceneObjects->RenderTextImage(u"北门 Gate", style_.font, color, 0, texture.image);
        host_.sceneObjects->AddTexture(texture, texture.id);
        uint32_t width = 0;
        uint32_t height = 0;
        host_.viewport->GetViewportSize(width, height);
        PictureItem item;
        item.position = Project(AcGePoint3d(1.0, 2.0, 3.0));
        host_.sceneObjects->RenderTextImage(u"北门 Gate", style_.font, color, 0, item.image);
        benchmark::DoNotOptimize(host_.screenObjects->AddPicture(item, NewGuid(), 1.0));
    }
    for (size_t i = 0; i < signboards_; ++i) {
        host_.sceneObjects->CreateGroup(GUID{}, true);
        // Signboards take the pictures in turn: with 3 pictures, signboard 4 uses record 1. The
        // list of names must not be empty when there are signboards, because its size is the
        // divisor.
        PictureItem& item = items_[i % items_.size()];
        item.position = Project(AcGePoint3d(1.0, 2.0, 3.0));
        benchmark::DoNotOptimize(host_.screenObjects->AddPicture(item, NewGuid(), 1.0));
    }
}

void ReloadFloor::ThreeDimensional() const {
    Layers();
    // The models of the reload before go first.
    for (size_t i = 0; i < fixed_ + signboards_; ++i) host_.sceneObjects->DeleteObject(GUID{});
    const uint32_t color = KORAXAppLabel::GetLabelTextColor(style_);
    for (size_t i = 0; i < fixed_; ++i) {
        SceneTexture texture;
        host_.sceneObjects->RenderTextImage(u"北门 Gate", style_.font, color, 0, texture.image);
        host_.sceneObjects->AddTexture(texture, texture.id);
        AddModel(texture.id, 3.6, 3.2);
    }
    for (size_t i = 0; i < signboards_; ++i) {
        SceneTexture& texture = textures_[i % textures_.size()];
        // The record is shared by all signboards of its picture, so it gets a new id on each use;
        // the image stays, and each signboard's texture and material carry an id of their own.
        texture.id = NewGuid();
        host_.sceneObjects->AddTexture(texture, texture.id);
        AddModel(texture.id, 3.0, 4.0);
    }
    LabelUpdateFloor(host_);
}

AcGePoint3d ReloadFloor::Project(const AcGePoint3d& point) const {
    AcGeVector3d offset;
    host_.modelTree->GetOriginOffset(offset);
    AcGePoint3d screen;
    double depth = 0.0;
    host_.screenObjects->ProjectPoint(point + offset, screen, depth);
    return screen;
}

void ReloadFloor::AddModel(const GUID& textureId, double width, double height) const {
    SceneMaterial material = KORAXAppLabel::MakeLabelMaterial(textureId);
    host_.sceneObjects->AddMaterial(material, true, material.id);
    host_.sceneObjects->CreateGroup(GUID{}, true);
    // The same id goes into the node record and into the call that adds it, so the two agree.
    const GUID nodeId = NewGuid();
    const SceneModelNode node = KORAXAppLabel::MakeLabelNode(nodeId, width, height);
    benchmark::DoNotOptimize(host_.sceneObjects->AddModelNode(node, nodeId));
}

}  // namespace korax::bench
