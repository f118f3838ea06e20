/*
 * Builds the 4 × 4 matrices that carry points to GL clip space, working in double precision and
 * narrowing to float only at the end. The view-projection is composed for column vectors, so the
 * rightmost factor acts first: translation to the eye, then rotation into the camera's axes, then
 * projection. The eye-relative form is the general one with the eye itself as origin, which makes
 * the translation an identity.
 */
#include "host/render/camera_matrices.h"

#include <cmath>

#include "host/picking/view_projection.h"

namespace korax::host {

namespace {

// Row-major 4 × 4 in double precision while it is built.
using Rows = std::array<std::array<double, 4>, 4>;

Rows Multiply(const Rows& a, const Rows& b) {
    Rows product{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) product[r][c] += a[r][k] * b[k][c];
    return product;
}

// The one place where rows become columns and doubles become floats. Row 0, column 3, the x
// translation, lands at index 3 * 4 + 0 = 12.
GlMatrix ColumnMajor(const Rows& rows) {
    GlMatrix matrix{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[c * 4 + r] = static_cast<float>(rows[r][c]);
    return matrix;
}

}  // namespace

std::optional<GlMatrix> EyeRelativeViewProjection(const ViewCamera& camera, uint32_t viewWidth,
                                                  uint32_t viewHeight) {
    return RelativeViewProjection(camera, camera.eye, viewWidth, viewHeight);
}

std::optional<GlMatrix> RelativeViewProjection(const ViewCamera& camera, const AcGePoint3d& origin,
                                               uint32_t viewWidth, uint32_t viewHeight) {
    // Checked before the aspect is formed, since a zero height would divide by zero.
    if (viewWidth == 0 || viewHeight == 0) return std::nullopt;
    const auto axes = AxesOf(camera);
    if (!axes) return std::nullopt;
    const double aspect = static_cast<double>(viewWidth) / static_cast<double>(viewHeight);

    // Eye space: x right, y up, z toward the viewer (depth = −z), as Project measures it.
    const Rows view{{{axes->right.x, axes->right.y, axes->right.z, 0.0},
                     {axes->up.x, axes->up.y, axes->up.z, 0.0},
                     {axes->back.x, axes->back.y, axes->back.z, 0.0},
                     {0.0, 0.0, 0.0, 1.0}}};
    const double n = kNearDistance;
    const double f = kFarDistance;
    Rows projection{};
    if (IsParallel(camera)) {
        // The eye-target distance sets the visible width here. With a distance of 20 and an aspect
        // of 2, halfWidth is 10, x scales by 0.1 and y by 0.2, so 10 units sideways or 5 upwards
        // reach the view's edge.
        const double halfWidth = camera.eye.distanceTo(camera.target) * 0.5;
        projection = Rows{{{1.0 / halfWidth, 0.0, 0.0, 0.0},
                           {0.0, aspect / halfWidth, 0.0, 0.0},
                           {0.0, 0.0, -2.0 / (f - n), -(f + n) / (f - n)},
                           {0.0, 0.0, 0.0, 1.0}}};
    } else {
        // The angle, in radians, spans the view's height; the width follows from the aspect. At 90
        // degrees focal is 1, and an aspect of 2 halves the x scale. The last row puts −z into w,
        // so a point at the near distance ends at depth −1 after the divide.
        const double focal = 1.0 / std::tan(camera.angle * 0.5);
        projection = Rows{{{focal / aspect, 0.0, 0.0, 0.0},
                           {0.0, focal, 0.0, 0.0},
                           {0.0, 0.0, (f + n) / (n - f), 2.0 * f * n / (n - f)},
                           {0.0, 0.0, -1.0, 0.0}}};
    }
    // Points relative to the origin are moved to be relative to the eye, in double precision.
    const AcGeVector3d shift = origin - camera.eye;
    // With the origin at x = 100 and the eye at x = 103 the shift is −3, so a point stored as 5
    // from the origin is 2 from the eye.
    const Rows translation{
        {{1.0, 0.0, 0.0, shift.x}, {0.0, 1.0, 0.0, shift.y}, {0.0, 0.0, 1.0, shift.z}, {0.0, 0.0, 0.0, 1.0}}};
    return ColumnMajor(Multiply(Multiply(projection, view), translation));
}

GlMatrix ToGlMatrix(const AcGeMatrix3d& matrix) {
    Rows rows{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) rows[r][c] = matrix.entry[r][c];
    return ColumnMajor(rows);
}

}  // namespace korax::host
