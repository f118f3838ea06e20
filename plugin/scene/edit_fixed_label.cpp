/*
 * Takes one label record through a modal dialog: its values go in as texts, and after OK the texts
 * are parsed and stored back. The edit works on a local copy, so each early return leaves the
 * caller's record as it was.
 */
#include "plugin/scene/edit_fixed_label.h"

#include "plugin/scene/fixed_label_dialog.h"
#include "plugin/state/resource_switch.h"
#include "sdk/label_proc.h"

namespace KORAXAppLabel {

bool EditFixedLabelRecord(CLabelProc& picker, CWnd* parent, void* record) {
    {
        CResourceSwitch resources;
        if (!record) return false;
        using FixedLabel = CLabelProc::FixedLabel;
        FixedLabel label = *static_cast<FixedLabel*>(record);

        CDlgLabelFixed dialog(parent);
        dialog.m_picker = &picker;
        dialog.m_hidePickButton = label.positionFixed;
        dialog.m_xText = FormatLabelValue(label.x);
        dialog.m_yText = FormatLabelValue(label.y);
        dialog.m_zText = FormatLabelValue(label.z);
        dialog.m_labelText = label.text;
        dialog.m_limitDistance = label.limitDistance;
        // With no limit set, the dialog keeps its default of 300.000, which is what the user sees
        // on switching the limit on.
        if (label.limitDistance) {
            dialog.m_distanceText = FormatLabelValue(label.maxDistance);
            dialog.m_keptDistanceText = dialog.m_distanceText;
        }
        if (dialog.DoModal() != IDOK) return false;

        label.x = ReadLabelValue(dialog.m_xText);
        label.y = ReadLabelValue(dialog.m_yText);
        label.z = ReadLabelValue(dialog.m_zText);
        label.text = dialog.m_labelText;
        label.limitDistance = dialog.m_limitDistance;
        // With the limit off, maxDistance keeps the value it had before the edit.
        if (label.limitDistance) label.maxDistance = ReadLabelValue(dialog.m_distanceText);
        *static_cast<FixedLabel*>(record) = label;
        return true;
    }
}

}  // namespace KORAXAppLabel
