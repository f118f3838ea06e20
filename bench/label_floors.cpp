#include "label_floors.h"

#include <benchmark/benchmark.h>

#include "plugin/state/label_registry.h"
#include "plugin/state/singletons.h"
#include "sdk/screen_records.h"

namespace korax::bench {

void RefreshFloor(const HostInterfaceTable& host) {
    for (const KORAXAppLabel::PlacedLabelRecord& label :
         KORAXAppLabel::GetLabelRegistry().placedLabels.Records()) {
        AcGeVector3d offset;
        host.p1->GetOriginOffset(offset);
        AcGePoint3d screen;
        double depth = 0.0;
        host.p4->ProjectPoint(label.position + offset, screen, depth);
        PictureItem item;
        item.position = screen;
        item.width = label.width;
        item.height = label.height;
        item.mode = 7;
        benchmark::DoNotOptimize(host.p4->MovePicture(label.objectId, item));
    }
}

}  // namespace korax::bench
