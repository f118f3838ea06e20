/*
 * Maps each tool message to a combination of flags for the two tools. A tool that is being used
 * has its active or placing flag set and shown cleared, while one that only displays its results
 * has the reverse. Unfinished distance measurements are cancelled before the flags change.
 */
#include "plugin/overlays/view_position_commands.h"

#include "sdk/messages.h"

namespace KORAXAppLabel {

namespace {

void SwitchOnDistanceTool(ViewPositionState& positions, DistanceState& distances, int32_t mode) {
    // A measurement left unfinished in the previous mode would keep its rubber band in the view.
    CancelDistanceMeasurement(distances);
    positions.placing = false;
    // With shown set, RefreshViewPositionTexts goes on moving the existing texts although clicks
    // no longer add marks.
    positions.shown = true;
    distances.active = true;
    distances.shown = false;
    distances.measuring = false;
    distances.mode = mode;
}

}  // namespace

bool RunMeasuringToolCommand(uint32_t code, ViewPositionState& positions, DistanceState& distances) {
    switch (code) {
        case HostMessageCode::ViewPositionToolOn:
            CancelDistanceMeasurement(distances);
            distances.active = false;
            distances.shown = true;
            positions.placing = true;
            positions.shown = false;
            return true;
        case HostMessageCode::DistanceToolOn:
            // The three distance commands differ only in the mode they pass.
            SwitchOnDistanceTool(positions, distances, kDistanceModeStraight);
            return true;
        case HostMessageCode::HeightToolOn:
            SwitchOnDistanceTool(positions, distances, kDistanceModeHeight);
            return true;
        case HostMessageCode::HorizontalToolOn:
            SwitchOnDistanceTool(positions, distances, kDistanceModeHorizontal);
            return true;
        case HostMessageCode::MeasureToolsOff:
            // Both flags are cleared before the marks are removed, so a refresh arriving during
            // the removal returns without touching the texts.
            positions.placing = false;
            positions.shown = false;
            RemoveViewPositionMarks(positions);
            distances.active = false;
            distances.shown = false;
            RemoveDistanceMeasurements(distances);
            return true;
        // Neither tool takes clicks after this, but both keep their results in view.
        case HostMessageCode::MeasureToolsShown:
            positions.placing = false;
            positions.shown = true;
            CancelDistanceMeasurement(distances);
            distances.active = false;
            distances.shown = true;
            return true;
        default:
            return false;
    }
}

}  // namespace KORAXAppLabel
