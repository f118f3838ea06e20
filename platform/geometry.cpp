/*
 * Computes the angles, rotations, determinant and inverse that the header only declares. Angles
 * come from atan2 on cross and dot products, so the inputs need no normalising first. Vector and
 * point rotation in 3d both build a matrix through setToRotation and apply it with transformBy,
 * which keeps the sign convention in one place. isSingular and inverse run the same elimination,
 * so they agree whenever they are given the same tolerance.
 */
#include "platform/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// atan2 into [0, 2π). The sum of a tiny negative angle and 2π rounds to 2π itself, which belongs to 0.
double FullTurn(double a) noexcept {
    if (a < 0.0) a += kTwoPi;
    if (a >= kTwoPi) a = 0.0;
    // atan2(−0, 1) is −0, which passes both tests above because −0 < 0 is false.
    return a + 0.0;  // −0 becomes +0
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// 2d

double AcGeVector2d::angle() const noexcept {
    // (0, −1) gives −π/2 from atan2, which becomes 3π/2.
    return FullTurn(std::atan2(y, x));
}

double AcGeVector2d::angleTo(const AcGeVector2d& v) const noexcept {
    // atan2 of |cross| and dot stays accurate near 0 and π, where acos of the dot product does not.
    const double cross = x * v.y - y * v.x;
    // Dropping the sign of the cross product keeps the result in [0, π]: (1, 0) to (0, −1) is π/2,
    // not −π/2.
    return std::atan2(std::fabs(cross), dotProduct(v));
}

AcGeVector2d& AcGeVector2d::rotateBy(double angle) noexcept {
    const double c = std::cos(angle), s = std::sin(angle);
    // Both arguments are computed before set assigns, so the new y still uses the old x.
    return set(c * x - s * y, s * x + c * y);
}

AcGePoint2d& AcGePoint2d::rotateBy(double angle, const AcGePoint2d& center) noexcept {
    // The offset from the centre is turned in a temporary: (2, 1) about (1, 1) by π/2 has offset
    // (1, 0), turned to (0, 1), giving (1, 2).
    const AcGeVector2d d = (*this - center).rotateBy(angle);
    return set(center.x + d.x, center.y + d.y);
}

// ---------------------------------------------------------------------------------------------------
// 3d

double AcGeVector3d::angleTo(const AcGeVector3d& v) const noexcept {
    // The two arguments are |a||b|·sin and |a||b|·cos of the angle, so the lengths cancel.
    return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& ref) const noexcept {
    const double a = angleTo(v);
    // Only the sign matters, not the length of ref. Parallel vectors or a ref lying in their plane
    // give zero and keep the unsigned angle.
    if (ref.dotProduct(crossProduct(v)) >= 0.0) return a;
    return FullTurn(kTwoPi - a);
}

AcGeVector3d& AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis) noexcept {
    return transformBy(AcGeMatrix3d::rotation(angle, axis));
}

bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const noexcept {
    // Without this test a zero vector would pass as parallel to everything, since its cross
    // product is zero.
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    // For unit vectors this length is the sine of the angle, so opposite directions count as
    // parallel too.
    return normal(tol).crossProduct(v.normal(tol)).length() <= tol.equalVector();
}

bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const noexcept {
    if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
    return std::fabs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
}

AcGePoint3d& AcGePoint3d::rotateBy(double angle, const AcGeVector3d& axis,
                                   const AcGePoint3d& center) noexcept {
    return transformBy(AcGeMatrix3d::rotation(angle, axis, center));
}

// ---------------------------------------------------------------------------------------------------
// Matrix

AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis,
                                          const AcGePoint3d& center) noexcept {
    setToIdentity();
    const double len = std::hypot(axis.x, axis.y, axis.z);  // no underflow for a tiny axis
    // Written as a negation so that a NaN length also leaves the identity.
    if (!(len > 0.0) || !std::isfinite(len)) return *this;
    const double ax = axis.x / len, ay = axis.y / len, az = axis.z / len;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;

    // Rodrigues' formula: R = c·I + s·[axis]× + t·axis·axisᵀ.
    entry[0][0] = t * ax * ax + c;
    entry[0][1] = t * ax * ay - s * az;
    entry[0][2] = t * ax * az + s * ay;
    entry[1][0] = t * ax * ay + s * az;
    entry[1][1] = t * ay * ay + c;
    entry[1][2] = t * ay * az - s * ax;
    entry[2][0] = t * ax * az - s * ay;
    entry[2][1] = t * ay * az + s * ax;
    entry[2][2] = t * az * az + c;

    // The centre stays in place: translation = centre − R·centre.
    AcGeVector3d turned = center.asVector();
    // With centre (1, 0, 0) and a quarter turn about +z, turned is (0, 1, 0) and the translation
    // (1, −1, 0), which brings the centre back to (1, 0, 0).
    turned.transformBy(*this);
    return setTranslation(center.asVector() - turned);
}

double AcGeMatrix3d::det() const noexcept {
    // Expansion by 2 × 2 minors of the top two and bottom two rows.
    const auto& m = entry;
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    // Each top minor is paired with the bottom minor of the other two columns: s0 uses columns 0
    // and 1, c5 columns 2 and 3.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

namespace {

// Gauss-Jordan elimination with partial pivoting on [a | I]. Returns false, leaving out untouched, when
// a pivot falls to the singular threshold.
bool Invert4(const double (&src)[4][4], double (&out)[4][4], double relTol) noexcept {
    double a[4][4], inv[4][4];
    double largest = 0.0;
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) {
            a[i][j] = src[i][j];
            inv[i][j] = i == j ? 1.0 : 0.0;
            // std::max would pass over a NaN, so it has to be caught here.
            if (!std::isfinite(src[i][j])) return false;
            largest = std::max(largest, std::fabs(src[i][j]));
        }
    // With a tolerance of 1e-12 and a largest entry of 1e6, a pivot must exceed 1e-6.
    const double threshold = relTol * largest;
    if (!(largest > 0.0)) return false;

    for (unsigned col = 0; col < 4; ++col) {
        unsigned pivot = col;
        for (unsigned r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (!(std::fabs(a[pivot][col]) > threshold)) return false;
        if (pivot != col)
            for (unsigned j = 0; j < 4; ++j) {
                std::swap(a[pivot][j], a[col][j]);
                std::swap(inv[pivot][j], inv[col][j]);
            }
        // Saved before the loop, which overwrites the pivot with 1.
        const double scale = 1.0 / a[col][col];
        for (unsigned j = 0; j < 4; ++j) {
            a[col][j] *= scale;
            inv[col][j] *= scale;
        }
        // Rows above the pivot are cleared as well as those below, so no back substitution is
        // needed.
        for (unsigned r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            if (f == 0.0) continue;
            for (unsigned j = 0; j < 4; ++j) {
                a[r][j] -= f * a[col][j];
                inv[r][j] -= f * inv[col][j];
            }
        }
    }
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = 0; j < 4; ++j) out[i][j] = inv[i][j];
    return true;
}

}  // namespace

bool AcGeMatrix3d::isSingular(const AcGeTol& tol) const noexcept {
    double scratch[4][4];
    return !Invert4(entry, scratch, tol.equalVector());
}

// The overloads that return no status depend on a failed call leaving result untouched.
bool AcGeMatrix3d::inverse(AcGeMatrix3d& result, const AcGeTol& tol) const noexcept {
    // Invert4 reads its source fully before writing, so result may be *this.
    return Invert4(entry, result.entry, tol.equalVector());
}
