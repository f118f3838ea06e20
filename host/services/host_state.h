#pragma once
// Everything the reference host keeps: its environment, journal, message bus, model tree,
// camera, overlay and scene. The interface services work on it; the session drives it.

#include <filesystem>
#include <functional>
#include <optional>

#include "host/model/command_stack.h"
#include "host/model/host_environment.h"
#include "host/model/journal.h"
#include "host/model/message_bus.h"
#include "host/model/model_tree.h"
#include "host/model/scene_objects.h"
#include "host/model/screen_objects.h"
#include "host/picking/view_projection.h"
#include "sdk/records.h"

namespace korax::host {

// Renders text as RenderTextImage promises; false when nothing can be rendered.
using TextRenderFunction = std::function<bool(const CString& text, const LOGFONTA& font, uint32_t textColor,
                                              uint32_t backgroundColor, RgbaImage& image)>;

struct HostState {
    explicit HostState(const std::filesystem::path& home) : environment(home) {}

    HostEnvironment environment;
    HostJournal journal;
    MessageBus bus{journal};
    ModelTree modelTree;
    CommandStack commands;  // the open documents' undo and redo
    ScreenObjects screen;
    SceneObjects scene;
    ViewCamera camera = DefaultCamera();
    TextRenderFunction renderText;
    // Where ProjectPoint says a world point appears, in place of the camera model when set: a view
    // whose lens the host models differently (an off-centre axis, a fixed answer, a failure).
    std::function<std::optional<ProjectedPoint>(const AcGePoint3d& world)> projection;

    // A view from the south-east, above the ground, looking at the origin with a 45° field of view.
    static ViewCamera DefaultCamera();

    // The camera's projection into the view as both are now, made again only when the camera or
    // the view's size changed: the plug-in asks for it several times per label and camera move.
    const ViewProjection& CameraProjection() {
        const uint32_t width = environment.ViewWidth();
        const uint32_t height = environment.ViewHeight();
        if (!cameraProjection_ || !cameraProjection_->MadeFor(camera, width, height))
            cameraProjection_.emplace(camera, width, height);
        return *cameraProjection_;
    }

  private:
    std::optional<ViewProjection> cameraProjection_;
};

}  // namespace korax::host
