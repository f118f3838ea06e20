// Drawing a measurement: its line, corner point, value text and text anchor; and the line style.
#include <cmath>
#include <initializer_list>

#include "plugin/overlays/distance_readout.h"
#include "plugin/overlays/view_position_markers.h"
#include "plugin/state/host_table.h"
#include "sdk/interfaces.h"

namespace KORAXAppLabel {

namespace {

constexpr uint32_t kCentredTextMode = 4;
constexpr uint32_t kHorizontalTextMode = 7;
// The value AddMaterial is given; its meaning is the host's.
constexpr bool kAddMaterialValue = true;

CString ValueText(const char16_t* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

HostVector<MeshVertex> LineVertices(std::initializer_list<AcGePoint3d> points) {
    HostVector<MeshVertex> vertices;
    vertices.reserve(points.size());
    for (const AcGePoint3d& point : points) {
        MeshVertex vertex;
        vertex.position = point;
        vertices.push_back(vertex);
    }
    return vertices;
}

}  // namespace

bool DrawDistance(DistanceState& state, DistanceMeasurement& m, bool rubberBand, AcGePoint3d& anchorOut,
                  CString& textOut, uint32_t& modeOut) {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.sceneObjects) return false;
    const AcGeVector3d offset = ReadOriginOffset(host);
    const AcGePoint3d p1 = m.firstPoint;
    const AcGePoint3d p2 = m.secondPoint;
    const AcGePoint3d w1 = p1 + offset;
    const AcGePoint3d w2 = p2 + offset;
    anchorOut = w2;

    AcGePoint3d anchor = w2;
    CString text;
    uint32_t textMode = kCentredTextMode;
    HostVector<MeshVertex> vertices;
    switch (state.mode) {
        case kDistanceModeStraight:
            text = ValueText(u"距离:%.3f", (w2 - w1).length());
            anchor = w1 + (w2 - w1) / 2.0;
            vertices = LineVertices({p1, p2});
            break;
        case kDistanceModeHeight: {
            const AcGeVector3d rise(0.0, 0.0, w2.z - w1.z);
            text = ValueText(u"高度:%.3f", std::fabs(w2.z - w1.z));
            // The vertical segment stands on the lower point.
            if (p2.z < p1.z) {
                m.cornerPoint = AcGePoint3d(p2.x, p2.y, p1.z);
                anchor = w2 - rise / 2.0;
            } else {
                m.cornerPoint = AcGePoint3d(p1.x, p1.y, p2.z);
                anchor = w1 + rise / 2.0;
            }
            vertices = LineVertices({p1, m.cornerPoint, p2});
            break;
        }
        case kDistanceModeHorizontal: {
            const AcGeVector3d across(w2.x - w1.x, w2.y - w1.y, 0.0);
            text = ValueText(u"水平:%.3f", across.length());
            textMode = kHorizontalTextMode;
            // The horizontal segment lies at the higher point's level.
            if (p2.z <= p1.z) {
                m.cornerPoint = AcGePoint3d(p2.x, p2.y, p1.z);
                anchor = w1 + across / 2.0;
            } else {
                m.cornerPoint = AcGePoint3d(p1.x, p1.y, p2.z);
                anchor = w2 - across / 2.0;
            }
            vertices = LineVertices({p1, m.cornerPoint, p2});
            break;
        }
        default:
            return false;
    }

    if (IsNullGuid(state.lineStyleId)) state.lineStyleId = MakeDistanceLineStyle();
    if (!IsNullGuid(state.lineStyleId)) host.sceneObjects->UseMaterial(state.lineStyleId);
    const GUID lineId = NewGuid();
    if (rubberBand) state.rubberBandLineIds.push_back(lineId);
    // A value is only reported for a line the host drew: a refused line leaves the text and its
    // mode as the caller had them and the anchor at the second point.
    if (!host.sceneObjects->AddPolyline(vertices, lineId)) return false;
    anchorOut = anchor;
    textOut = text;
    modeOut = textMode;
    return true;
}

GUID MakeDistanceLineStyle() {
    const HostInterfaceTable host = GetHostInterfaceTable();
    if (!host.sceneObjects) return GUID_NULL;
    SceneMaterial style;
    style.id = NewGuid();
    style.color2[0] = 1.0f;
    style.color2[1] = 1.0f;
    style.color2[2] = 1.0f;
    style.color2[3] = 0.78431374f;  // 200 ÷ 255
    // The host writes the style's id into the record's own id field.
    host.sceneObjects->AddMaterial(style, kAddMaterialValue, style.id);
    return style.id;
}

}  // namespace KORAXAppLabel
