/*
 * Turns the messages of the host's bus into calls on the labels, the overlays and the measuring
 * tools. OnMessage guards the boundary and Route picks the work by message code. Some messages
 * only leave a note for a later one: ViewChanged raises sceneChanged for LabelUpdateTick,
 * ReloadPending raises a flag for DocumentReload, and a button-down stores the point that the
 * button-up is measured against. The display options are kept as flags in the listener, renewed by
 * a timed poll or read directly when an option message arrives.
 */
#include "plugin/dispatch/listener.h"

#include <cstdlib>

#include "plugin/base/host_boundary.h"
#include "plugin/base/plugin_context.h"
#include "plugin/dispatch/dispatch.h"
#include "plugin/labels/label_visibility.h"
#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/label_readability.h"
#include "plugin/overlays/sweep_label.h"
#include "plugin/overlays/view_position.h"
#include "plugin/overlays/view_position_commands.h"
#include "plugin/overlays/viewport_map.h"
#include "plugin/placement/label_update.h"
#include "plugin/placement/reload.h"
#include "plugin/settings/display_options.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "sdk/scene_records.h"

namespace KORAXAppLabel {

namespace {

// Process-wide: the time of the last options poll, and whether a refresh pass is running (a host
// call inside it may deliver another view change, which must not start a second one).
struct DispatchFlags {
    uint32_t lastOptionsPoll = 0;
    bool refreshInProgress = false;
};

DispatchFlags& Dispatch() {
    return CurrentPluginContext().Get<DispatchFlags>();
}

}  // namespace

CListener::CListener() {
    registration.id = ParseGuid(kListenerIdText);
    registration.messageCodes.push_back(kRegisteredMessageCode);
    registration.listener = this;
    registration.filter = kRegistrationFilter;
    PollDisplayOptions();
    // PollDisplayOptions reads the three hide flags but not the mode, so the mode is read here by
    // itself.
    otherLabelMode = ReadOtherLabelMode();
}

CListener::~CListener() = default;

bool CListener::OnNotify(void*) {
    return true;
}

bool CListener::PollDisplayOptions() {
    const uint32_t now = GetTickCount();
    uint32_t& lastOptionsPoll = Dispatch().lastOptionsPoll;
    // The unsigned difference stays right when the millisecond clock wraps: with lastOptionsPoll
    // at 4294967000 and now at 200 it is 496, below 1500, so this poll is skipped.
    if (now - lastOptionsPoll < kDisplayOptionsPollMs) return false;
    // Stored before the options are compared, so a poll that finds no change also uses up the
    // interval.
    lastOptionsPoll = now;
    const bool others = ReadOtherLabelHidden();
    const bool sweep = ReadSweepLabelHidden();
    const bool north = ReadNorthLabelHidden();
    if (others == otherLabelsHidden && sweep == sweepHidden && north == northArrowHidden) return false;
    otherLabelsHidden = others;
    sweepHidden = sweep;
    northArrowHidden = north;
    return true;
}

bool CListener::OnMessage(const HostMessage* message) {
    if (!message) return false;
    return AtHostBoundary(false, [this, message] { return Route(message); });
}

bool CListener::Route(const HostMessage* message) {
    // Found once at the boundary and handed to the passes.
    PluginContext& context = CurrentPluginContext();
    const HostInterfaceTable host = GetHostInterfaceTable();
    switch (message->code) {
        case HostMessageCode::LabelUpdateTick: {
            LabelRegistry& registry = GetLabelRegistry(context);
            // ViewChanged raises sceneChanged and this tick uses it up, so several view changes
            // between two ticks cost one update. While the labels are hidden the flag is cleared
            // without an update; outside otherLabelMode this case leaves it standing.
            if (registry.sceneChanged && otherLabelMode) {
                if (!otherLabelsHidden) {
                    UpdateLabelModels(registry);
                }
                registry.sceneChanged = false;
            }
            return true;
        }
        case HostMessageCode::DocumentReload:
            ReloadLabels(context, *this, reloadPending);
            reloadPending = false;
            return true;
        case HostMessageCode::ViewIdle: {
            // An idle message refreshes the view only when a poll was due and found a changed
            // flag; the steps after it run on every idle message.
            if (PollDisplayOptions()) {
                RefreshView(context, *this);
            }
            UpdateSweepLabel(*this, false);
            AdvanceLabelFades();
            UpdateClientSize();
            const HostWindowMetrics& metrics = GetHostWindowMetrics();
            if (metrics.clientWidth != lastClientWidth || metrics.clientHeight != lastClientHeight) {
                ReloadLabels(context, *this, false);
            }
            return true;
        }
        case HostMessageCode::ViewQuery:
            return host.view != nullptr;
        case HostMessageCode::ViewChanged:
            if (!host.view) return false;
            // Set before the test for a running pass, so a view change delivered inside a pass is
            // still noted for LabelUpdateTick, although it starts no pass of its own.
            GetLabelRegistry(context).sceneChanged = true;
            if (bool& refreshing = Dispatch().refreshInProgress; !refreshing) {
                // Cleared however the pass ends, so that a pass stopped by an error does not
                // keep every later one from running.
                struct EndOfPass {
                    bool& refreshing;
                    ~EndOfPass() { refreshing = false; }
                } end{refreshing};
                refreshing = true;
                RefreshView(context, *this);
                UpdateSweepLabel(*this, true);
            }
            return true;
        case HostMessageCode::MouseButtonDown: {
            mouseDown = true;
            POINT point{};
            if (GetCursorPos(point)) mouseDownPoint = point;
            return true;
        }
        case HostMessageCode::MouseButtonUp:
            OnMouseButtonUp();
            return true;
        case HostMessageCode::PointerMoved:
        case HostMessageCode::PointerMovedInView:
            UpdateSweepLabel(*this, true);
            // The distance readout follows the pointer only while no button-down is pending, so
            // not during a drag.
            if (!mouseDown) DistancePointerMove(GetDistanceState());
            return true;
        case HostMessageCode::KeyDown:
            // The key is taken from the keyboard's state, not from the message; bit 0x8000 is set
            // while Escape is down.
            if (GetAsyncKeyState(VK_ESCAPE) & 0x8000) {
                CancelDistanceMeasurement(GetDistanceState());
            }
            return true;
        case HostMessageCode::RemoveLabelModels:
            GetLabelRegistry(context).RemoveLabelModels();
            return true;
        case HostMessageCode::ReloadPending:
            reloadPending = true;
            return true;
        case HostMessageCode::SceneStartup:
            if (!host.modelTree) return false;
            RegisterLabelModelTypes(*this, *host.modelTree);
            OnSceneStartup();
            return true;
        case HostMessageCode::DocumentOpened:
            PollDisplayOptions();
            ReloadLabels(context, *this, false);
            UpdateSweepLabel(*this, true);
            return true;
        case HostMessageCode::ModelNodeReported: {
            const auto* node = static_cast<const SceneModelNode*>(message->payload);
            if (!node) return true;
            LabelRegistry& registry = GetLabelRegistry(context);
            // text2 is compared with the captions RegisterLabelModelTypes registers and decides
            // which list takes the node. A node with another caption is passed over and still
            // answers true.
            if (node->data.text2 == kSignboardModelType) {
                registry.AppendNode(registry.signboardNodes, *node);
            } else if (node->data.text2 == kFixedLabelModelType) {
                registry.AppendNode(registry.fixedLabelNodes, *node);
            }
            return true;
        }
        case HostMessageCode::PlaceLabelsByName:
            if (!message->payload) return false;
            PlaceLabelsByName(*this, *static_cast<LabelPlacementRequest*>(message->payload));
            return true;
        case HostMessageCode::DisplayModeChanged: {
            const bool mode = ReadOtherLabelMode();
            // While the labels are hidden the new mode is not taken over and nothing is reloaded;
            // OtherLabelsChanged compares the mode again and picks it up then. The map option is
            // applied in both cases.
            if (!otherLabelsHidden) {
                otherLabelMode = mode;
                ReloadLabels(context, *this, false);
            }
            ApplyShowMapOption(GetViewportMapState(), ReadShowMap());
            return true;
        }
        case HostMessageCode::OtherLabelsChanged: {
            const bool mode = ReadOtherLabelMode();
            const bool hidden = ReadOtherLabelHidden();
            // Both options were read directly, without the poll's time limit, and an unchanged
            // pair ends here without the cost of a reload.
            if (mode == otherLabelMode && hidden == otherLabelsHidden) return true;
            otherLabelMode = mode;
            otherLabelsHidden = hidden;
            ApplyOtherLabelsHidden(hidden);
            ReloadLabels(context, *this, false);
            return true;
        }
        case HostMessageCode::ViewPositionToolOn:
        case HostMessageCode::DistanceToolOn:
        case HostMessageCode::HeightToolOn:
        case HostMessageCode::HorizontalToolOn:
        case HostMessageCode::MeasureToolsOff:
        case HostMessageCode::MeasureToolsShown:
            RunMeasuringToolCommand(message->code, GetViewPositionState(), GetDistanceState());
            return true;
        case HostMessageCode::SwitchCommand:
            if (!message->payload) return false;
            return RunSwitchCommand(*this, *static_cast<const CString*>(message->payload));
        case HostMessageCode::SettingsCommand:
            if (!host.reserved0) return false;
            if (message->payload && *static_cast<const CString*>(message->payload) == u"参数设置") {
                ReloadLabels(context, *this, false);
            }
            return true;
        case HostMessageCode::GuidCommand:
            return RunGuidCommand(*this, *message);
        default:
            return true;
    }
}

void CListener::OnMouseButtonUp() {
    if (!mouseDown) return;
    POINT point{};
    // A drag ends here without a click. For a click the map, the view position marks and the
    // distance tool are each told, with no test here of which one is on.
    if (GetCursorPos(point) && IsClick(mouseDownPoint, point)) {
        HandleMapClick(GetViewportMapState());
        AddViewPositionMark(GetViewPositionState());
        DistanceClick(GetDistanceState());
    }
    // Cleared last, so a pointer move that arrives while a click is being handled still counts as
    // made with the button down.
    mouseDown = false;
}

void CListener::OnSceneStartup() {
    LabelRegistry& registry = GetLabelRegistry();
    // The models are removed while the registry still holds its records; ClearRegistry comes after
    // that.
    registry.RemoveLabelModels();
    registry.ClearRegistry();
    ResetViewportMap(GetViewportMapState());
    RemoveViewPositionMarks(GetViewPositionState());
    RemoveDistanceMeasurements(GetDistanceState());
    CaptureHostWindowMetrics();
}

bool IsClick(const POINT& down, const POINT& up) noexcept {
    // Widened to 64 bits before subtracting, since coordinates at opposite ends of the 32-bit
    // range would overflow: 2147483647 minus -2147483648 is 4294967295.
    const int64_t dx = int64_t{up.x} - down.x;
    const int64_t dy = int64_t{up.y} - down.y;
    return std::llabs(dx) < kClickTolerancePixels && std::llabs(dy) < kClickTolerancePixels;
}

CListener& GetListener() {
    return CurrentPluginContext().Get<CListener>();
}

}  // namespace KORAXAppLabel
