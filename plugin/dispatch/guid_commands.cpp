// GUID commands (message GuidCommand): the message's command GUID picks the action; each needs
// a payload.

#include <vector>

#include "plugin/dispatch/dispatch.h"
#include "plugin/dispatch/listener.h"
#include "plugin/labels/label_visibility.h"
#include "plugin/scene/label_update.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"

namespace KORAXAppLabel {

namespace {

struct GuidCommandIds {
    GUID probe = ParseGuid(u"{A9C7FEFE-2EF1-4B9D-B3DA-96EE9B10EDD2}");
    GUID signboardUnderPointer = ParseGuid(u"{0518E21A-3CD3-40F3-9B33-89FAEE333929}");
    GUID hideByPaths = ParseGuid(u"{7A12F5E8-0973-497F-938E-B9061AEC59AF}");
    GUID copyTextRecords = ParseGuid(u"{C65F127B-0E67-4500-9882-41986E82CC0D}");
    GUID toggleModels = ParseGuid(u"{CC3EABFA-E5F7-4DE4-BFEA-566205CBE376}");
};

const GuidCommandIds& Ids() {
    static const GuidCommandIds ids;
    return ids;
}

void HideByPaths(const CListener& listener, const HostMessage& message, const HostVector<CString>& paths) {
    const bool hide = message.parameter == u"1";
    std::vector<CString> copy(paths.begin(), paths.end());
    if (listener.otherLabelMode) {
        SetLabelModelsHiddenByName(std::move(copy), hide);
        UpdateLabelModels(GetLabelRegistry());
    } else {
        SetPlacedLabelsHiddenByPath(std::move(copy), hide);
    }
}

}  // namespace

bool RunGuidCommand(CListener& listener, const HostMessage& message) {
    const GuidCommandIds& ids = Ids();
    const GUID& command = message.commandId;
    void* const payload = message.payload;
    if (command == ids.probe) return payload != nullptr;
    if (command == ids.signboardUnderPointer) {
        if (!payload) return false;
        if (!listener.otherLabelMode) *static_cast<CString*>(payload) = SignboardUnderPointer();
        return true;
    }
    if (command == ids.hideByPaths) {
        if (!payload) return false;
        HideByPaths(listener, message, *static_cast<const HostVector<CString>*>(payload));
        return true;
    }
    if (command == ids.copyTextRecords) {
        if (!payload) return false;
        GetLabelRegistry().CopyTextRecords(*static_cast<HostVector<LabelTextRecord>*>(payload));
        return true;
    }
    if (command == ids.toggleModels) {
        if (!payload) return false;
        ToggleLabelModels(*static_cast<const CString*>(payload));
        return true;
    }
    return true;
}

CString SignboardUnderPointer() {
    if (!GetHostWindowMetrics().mainWindow) CaptureHostWindowMetrics();
    const HostWindowMetrics& metrics = GetHostWindowMetrics();
    POINT point{};
    if (!metrics.mainWindow || !GetCursorPos(point)) return {};
    if (!ScreenToClient(metrics.mainWindow, point)) return {};
    if (metrics.clientWidth <= 0 || metrics.clientHeight <= 0) return {};
    const double x = static_cast<double>(point.x) / metrics.clientWidth;
    const double y = static_cast<double>(point.y) / metrics.clientHeight;
    for (const HoverEntry& entry : GetLabelRegistry().hoverList) {
        if (entry.hidden) continue;
        if (entry.minX <= x && x <= entry.maxX && entry.minY <= y && y <= entry.maxY) return entry.name;
    }
    return {};
}

}  // namespace KORAXAppLabel
