/*
 * Finds the world point under the mouse pointer. The pointer is read as a pixel of the view window
 * and turned into fractions of its client area. When the host offers a scene point service, its
 * answer is final; otherwise the pointer is matched to the horizontal plane through the camera's
 * target, using nothing but the host's forward projection. A projective map fitted to sample
 * points gives a first guess there, and Newton steps then reduce the remaining pixel error. The
 * result leaves without the model tree's origin offset.
 */
#include "plugin/overlays/pointer_ground.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/environment.h"
#include "plugin/overlays/optional_services.h"
#include "plugin/state/host_metrics.h"
#include "sdk/interfaces.h"

namespace KORAXAppLabel {

namespace {

// A plane point counts as found when it projects within this distance of the pointer; the smaller
// limit below only ends the search early.
constexpr double kAcceptedPixels = 0.5;
constexpr double kConvergedPixels = 1e-6;
constexpr int kNewtonSteps = 8;
// The samples lie this far from the target, as a share of the camera's distance: well inside
// the view and in front of the camera for any field of view.
constexpr double kSampleShare = 0.25;

struct ScreenHit {
    double u = 0.0;  // pixels from the view's left edge
    double v = 0.0;  // pixels from the view's top edge
    double depth = 0.0;
};

// Scales the projected fractions to pixels, so that errors across and down weigh the same in a
// view that is not square: 0.25 in a view 800 wide is 200. Values that are not finite count as a
// failed projection, which keeps them out of the callers' comparisons.
bool ProjectToPixels(IScreenObjectService& screen, const PointerInView& pointer, const AcGePoint3d& world,
                     ScreenHit& hit) {
    AcGePoint3d projected;
    double depth = 0.0;
    if (!screen.ProjectPoint(world, projected, depth)) return false;
    hit.u = projected.x * pointer.width;
    hit.v = projected.y * pointer.height;
    hit.depth = depth;
    return std::isfinite(hit.u) && std::isfinite(hit.v) && std::isfinite(hit.depth);
}

// Solves a·x = b by elimination with partial pivoting. False when a is singular.
bool Solve8(double a[8][8], double b[8], double x[8]) {
    // The largest coefficient sets the scale for the singularity test, so the test does not depend
    // on the units of the equations. Both a and b are overwritten by the elimination.
    double largest = 0.0;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) largest = std::fmax(largest, std::fabs(a[r][c]));
    if (!(largest > 0.0)) return false;
    for (int col = 0; col < 8; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 8; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // Written as a negated comparison so that a NaN pivot fails as well. It also guarantees
        // the non-zero divisors that the back substitution below relies on.
        if (!(std::fabs(a[pivot][col]) > 1e-12 * largest)) return false;
        if (pivot != col) {
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
            std::swap(b[pivot], b[col]);
        }
        for (int r = col + 1; r < 8; ++r) {
            const double factor = a[r][col] / a[col][col];
            for (int c = col; c < 8; ++c) a[r][c] -= factor * a[col][c];
            b[r] -= factor * b[col];
        }
    }
    for (int r = 7; r >= 0; --r) {
        double sum = b[r];
        for (int c = r + 1; c < 8; ++c) sum -= a[r][c] * x[c];
        x[r] = sum / a[r][r];
    }
    return true;
}

// The projective map from screen offsets (u, v) to plane offsets (a, b):
// a = (g0 u + g1 v + g2) ÷ w, b = (g3 u + g4 v + g5) ÷ w, w = g6 u + g7 v + 1. The offsets are taken
// from the target and its image, which the map joins, so w is never 0 there.
struct ScreenToPlane {
    double g[8] = {};

    // Each sample gives two linear equations. Multiplying a = (g0 u + g1 v + g2) / w by w and
    // moving the g6 and g7 terms to the left leaves a alone on the right, hence the negative
    // products in columns 6 and 7. Four samples give the eight equations for the eight unknowns.
    bool Fit(const double u[4], const double v[4], const double a[4], const double b[4]) {
        double m[8][8] = {};
        double rhs[8] = {};
        for (int i = 0; i < 4; ++i) {
            double* rowA = m[2 * i];
            rowA[0] = u[i], rowA[1] = v[i], rowA[2] = 1.0, rowA[6] = -a[i] * u[i], rowA[7] = -a[i] * v[i];
            rhs[2 * i] = a[i];
            double* rowB = m[2 * i + 1];
            rowB[3] = u[i], rowB[4] = v[i], rowB[5] = 1.0, rowB[6] = -b[i] * u[i], rowB[7] = -b[i] * v[i];
            rhs[2 * i + 1] = b[i];
        }
        return Solve8(m, rhs, g);
    }

    bool Apply(double u, double v, double& a, double& b) const {
        // Only a w near 0 is refused. Beyond the horizon w is negative and the plane point lies
        // behind the camera; FindGroundPoint's depth test turns such points down.
        const double w = g[6] * u + g[7] * v + 1.0;
        if (!(std::fabs(w) > 1e-12)) return false;  // on the horizon
        a = (g[0] * u + g[1] * v + g[2]) / w;
        b = (g[3] * u + g[4] * v + g[5]) / w;
        return std::isfinite(a) && std::isfinite(b);
    }
};

// The first guess: the inverse of the plane's image, fitted to four samples around the target.
bool GuessGroundPoint(IScreenObjectService& screen, const ViewCamera& camera, const PointerInView& pointer,
                      double aimU, double aimV, AcGePoint3d& guess) {
    const AcGePoint3d& target = camera.target;
    // With the eye 100 units from the target the samples lie 25 units from it. An eye on its
    // target, or a distance that is not finite, falls back to 1 unit.
    double scale = camera.eye.distanceTo(target) * kSampleShare;
    if (!(scale > 1e-9) || !std::isfinite(scale)) scale = 1.0;

    ScreenHit centre;
    if (!ProjectToPixels(screen, pointer, target, centre)) return false;
    // Sample positions in units of scale: one step along +x, +y, -x and -y from the target.
    const double a[4] = {1.0, 0.0, -1.0, 0.0};
    const double b[4] = {0.0, 1.0, 0.0, -1.0};
    double u[4];
    double v[4];
    double spread = 0.0;
    for (int i = 0; i < 4; ++i) {
        ScreenHit hit;
        if (!ProjectToPixels(screen, pointer, target + AcGeVector3d(a[i] * scale, b[i] * scale, 0.0), hit)) {
            return false;
        }
        u[i] = hit.u - centre.u;
        v[i] = hit.v - centre.v;
        spread = std::fmax(spread, std::fmax(std::fabs(u[i]), std::fabs(v[i])));
    }
    if (!(spread > 1e-9)) return false;  // the plane is seen as a point
    // Brings the offsets into -1 to 1, so the matrix columns are of similar size and the relative
    // pivot limit stays meaningful. The aimed pixel must be divided by the same spread before it
    // goes through the map.
    for (int i = 0; i < 4; ++i) {
        u[i] /= spread;
        v[i] /= spread;
    }
    ScreenToPlane map;
    double pa = 0.0;
    double pb = 0.0;
    if (!map.Fit(u, v, a, b) || !map.Apply((aimU - centre.u) / spread, (aimV - centre.v) / spread, pa, pb)) {
        return false;
    }
    // The map answers in units of scale: with a scale of 25, a pa of 0.4 moves the guess 10 units
    // along x. The z offset of 0 keeps it on the target's plane.
    guess = target + AcGeVector3d(pa * scale, pb * scale, 0.0);
    return true;
}

}  // namespace

// The pointer is not required to be inside the client area, so the pixel may be negative or past
// the size, and the fractions made from it outside 0 to 1. The size is at least 1 on success, so
// callers can divide by it.
bool ReadPointerPixel(const HostInterfaceTable& host, PointerPixel& pointer) {
    POINT cursor{};
    if (!GetCursorPos(cursor)) return false;
    HWND window = nullptr;
    if (host.viewport) {
        HWND view = nullptr;
        if (host.viewport->GetViewWindow(view) && view) window = view;
    }
    const bool mainWindow = window == nullptr;
    if (mainWindow) {
        window = GetHostWindowMetrics().mainWindow;
        if (!window) window = GetHostMainWindow();
    }
    if (!window || !ScreenToClient(window, cursor)) return false;

    int64_t width = 0;
    int64_t height = 0;
    RECT rect{};
    if (GetClientRect(window, rect)) {
        width = int64_t{rect.right} - rect.left;
        height = int64_t{rect.bottom} - rect.top;
    } else if (mainWindow) {
        // The stored size stands in for the main window only. A view window whose rectangle cannot
        // be read keeps 0 x 0 and fails below.
        width = GetHostWindowMetrics().clientWidth;
        height = GetHostWindowMetrics().clientHeight;
    }
    if (width <= 0 || height <= 0 || width > UINT32_MAX || height > UINT32_MAX) return false;
    pointer.client = cursor;
    pointer.width = static_cast<uint32_t>(width);
    pointer.height = static_cast<uint32_t>(height);
    return true;
}

bool ReadPointerInView(const HostInterfaceTable& host, PointerInView& pointer) {
    PointerPixel pixel;
    if (!ReadPointerPixel(host, pixel)) return false;
    pointer.width = pixel.width;
    pointer.height = pixel.height;
    // Aims at the middle of the pixel: column 0 of 200 gives 0.0025, where
    // ReadPointerViewFractions gives 0.
    pointer.fx = (pixel.client.x + 0.5) / static_cast<double>(pixel.width);
    pointer.fy = (pixel.client.y + 0.5) / static_cast<double>(pixel.height);
    return true;
}

bool ReadPointerViewFractions(const HostInterfaceTable& host, double& fx, double& fy, uint32_t* viewHeight) {
    PointerPixel pixel;
    if (!ReadPointerPixel(host, pixel)) return false;
    fx = static_cast<double>(pixel.client.x) / pixel.width;
    fy = static_cast<double>(pixel.client.y) / pixel.height;
    if (viewHeight) *viewHeight = pixel.height;
    return true;
}

bool FindGroundPoint(IScreenObjectService& screen, const ViewCamera& camera, const PointerInView& pointer,
                     AcGePoint3d& world) {
    if (pointer.width == 0 || pointer.height == 0) return false;
    const double aimU = pointer.fx * pointer.width;
    const double aimV = pointer.fy * pointer.height;
    AcGePoint3d point;
    if (!GuessGroundPoint(screen, camera, pointer, aimU, aimV, point)) return false;

    bool found = false;
    // Starting at the acceptance limit makes one comparison do both jobs: the first point must be
    // within half a pixel, later ones at least as close as the best so far.
    double bestMiss = kAcceptedPixels;
    AcGePoint3d best;
    // Up to nine projections with eight corrections between them. A failure inside the loop breaks
    // instead of returning, so a point accepted earlier still counts.
    for (int step = 0; step <= kNewtonSteps; ++step) {
        ScreenHit at;
        if (!ProjectToPixels(screen, pointer, point, at)) break;
        const double du = at.u - aimU;
        const double dv = at.v - aimV;
        const double miss = std::hypot(du, dv);
        // A point behind the camera can project onto the same pixel, so a small miss alone is not
        // enough.
        if (at.depth > 0.0 && miss <= bestMiss) {
            found = true;
            bestMiss = miss;
            best = point;
        }
        if (miss <= kConvergedPixels || step == kNewtonSteps) break;

        // The Jacobian of the pixel position over the plane, by forward differences.
        const double h = std::fmax(1e-7 * camera.eye.distanceTo(point), 1e-9);
        ScreenHit alongX;
        ScreenHit alongY;
        if (!ProjectToPixels(screen, pointer, point + AcGeVector3d(h, 0.0, 0.0), alongX) ||
            !ProjectToPixels(screen, pointer, point + AcGeVector3d(0.0, h, 0.0), alongY)) {
            break;
        }
        // Pixels moved per world unit. The probe h grows with the distance, 1e-4 units for a point
        // 1000 away, so that the shift does not vanish in rounding.
        const double j00 = (alongX.u - at.u) / h;
        const double j10 = (alongX.v - at.v) / h;
        const double j01 = (alongY.u - at.u) / h;
        const double j11 = (alongY.v - at.v) / h;
        const double det = j00 * j11 - j01 * j10;
        // With a zero determinant, as when the plane is seen edge-on, x and y cannot be solved for
        // separately.
        if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) break;
        // Solves the 2 x 2 system by Cramer's rule. With j00 = 2, j11 = 4, no cross terms, du = 6
        // and dv = -4, det is 8, so x drops by 3 and y rises by 1.
        point.x -= (j11 * du - j01 * dv) / det;
        point.y -= (j00 * dv - j10 * du) / det;
        point.z = camera.target.z;
    }
    if (!found) return false;
    world = best;
    return true;
}

bool FindPointUnderPointer(const HostInterfaceTable& host, AcGePoint3d& point, const GUID& ownGroup) {
    if (!host.view || !host.screenObjects) return false;
    AcGePoint3d world;
    PointerInView pointer;
    if (IScenePointService* scene = GetScenePointService()) {
        // The host sees its scene: what it finds (or that the pointer is on the sky) is the answer.
        if (!ReadPointerInView(host, pointer)) return false;
        if (!scene->FindScenePoint(pointer.fx, pointer.fy, ownGroup, world)) return false;
    } else {
        ViewCamera camera;
        if (!host.view->GetViewCamera(camera)) return false;
        if (!ReadPointerInView(host, pointer)) return false;
        if (!FindGroundPoint(*host.screenObjects, camera, pointer, world)) return false;
    }
    // PlaceLabel adds this offset to a label's position before projecting it; taking it off here
    // gives a point in the same coordinates as those positions.
    AcGeVector3d offset;
    if (host.modelTree) host.modelTree->GetOriginOffset(offset);
    point = world - offset;
    return true;
}

}  // namespace KORAXAppLabel
