/*
 * Answers the host's entry commands and ties the plug-in's life to them. Load stores the host's
 * interfaces and subscribes the listener, after which the work arrives as messages; Unload takes
 * the listener off the bus and clears the overlays. An exception on the way becomes the answer
 * false.
 */
#include <cstdint>

#include "plugin/base/host_boundary.h"
#include "plugin/dispatch/listener.h"
#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/optional_services.h"
#include "plugin/overlays/view_position.h"
#include "plugin/overlays/viewport_map.h"
#include "plugin/signboards/restore_leftovers.h"
#include "plugin/state/host_metrics.h"
#include "plugin/state/host_table.h"
#include "plugin/state/singletons.h"
#include "sdk/entry_point.h"

namespace KORAXAppLabel {

namespace {

bool Load(const void* interfaceBlock) {
    CaptureHostWindowMetrics();
    if (!interfaceBlock) return false;
    // GetHostInterfaceTable below reads what is stored here, so this has to come first.
    StoreHostInterfaceTable(interfaceBlock);
    // What a killed run of the plug-in left goes before this run makes anything of its own.
    RemoveCrashLeftovers();
    CListener& listener = GetListener();
    const HostInterfaceTable host = GetHostInterfaceTable();
    // The host gets the address of the listener's own registration, and Unload passes the same
    // address to take it off. Without a message bus the load still succeeds, but nothing is
    // subscribed.
    if (host.messageBus) host.messageBus->AddListener(&listener.registration);
    return true;
}

bool Unload() {
    CListener& listener = GetListener();
    const HostInterfaceTable host = GetHostInterfaceTable();
    // Off the bus first, so that no message from it reaches the listener while the overlays are
    // being cleared.
    if (host.messageBus) host.messageBus->RemoveListener(&listener.registration);
    ResetViewportMap(GetViewportMapState());
    RemoveDistanceMeasurements(GetDistanceState());
    RemoveViewPositionMarks(GetViewPositionState());
    // The host's optional services may go with the host's side of the load.
    SetHostServiceProvider(nullptr);
    return true;
}

}  // namespace

}  // namespace KORAXAppLabel

extern "C" bool KORAXAPPEntryPoint(EntryCommand* command) {
    if (!command) return false;
    return KORAXAppLabel::AtHostBoundary(false, [command] {
        switch (static_cast<EntryCommandCode>(command->code)) {
            case EntryCommandCode::Probe:
                return true;
            case EntryCommandCode::Unload:
                return KORAXAppLabel::Unload();
            case EntryCommandCode::Load:
                return KORAXAppLabel::Load(command->argument);
            case EntryCommandCode::InterfaceVersion:
                if (!command->argument) return false;
                *static_cast<uint32_t*>(command->argument) = kHostInterfaceVersion;
                return true;
        }
        // A code that matches no case answers false.
        return false;
    });
}
