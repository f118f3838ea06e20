#include "platform/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <type_traits>

namespace {

constexpr double kPi = std::numbers::pi;

// Records that reach the host by address hold these types directly.
static_assert(sizeof(AcGePoint3d) == 24 && sizeof(AcGeVector3d) == 24);
static_assert(sizeof(AcGePoint2d) == 16 && sizeof(AcGeVector2d) == 16);
static_assert(sizeof(AcGeMatrix3d) == 128);
static_assert(std::is_standard_layout_v<AcGeMatrix3d> && std::is_trivially_copyable_v<AcGeMatrix3d>);
static_assert(std::is_standard_layout_v<AcGePoint3d> && std::is_trivially_copyable_v<AcGePoint3d>);

void ExpectPoint(const AcGePoint3d& p, double x, double y, double z, double eps = 1e-12) {
    EXPECT_NEAR(p.x, x, eps);
    EXPECT_NEAR(p.y, y, eps);
    EXPECT_NEAR(p.z, z, eps);
}

void ExpectVector(const AcGeVector3d& v, double x, double y, double z, double eps = 1e-12) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

void ExpectMatrixNear(const AcGeMatrix3d& a, const AcGeMatrix3d& b, double eps) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.entry[i][j], b.entry[i][j], eps) << "entry " << i << j;
}

// A general affine matrix: rotation, non-uniform scale, shear and translation together.
AcGeMatrix3d GeneralAffine() {
    AcGeMatrix3d m = AcGeMatrix3d::rotation(0.7, {1, -2, 0.5}, {3, -1, 2});
    AcGeMatrix3d stretch;
    stretch.entry[0][0] = 2.5;
    stretch.entry[1][1] = 0.25;
    stretch.entry[2][2] = -4.0;
    stretch.entry[0][1] = 0.8;  // shear
    stretch.entry[2][0] = -1.3;
    m.postMultBy(stretch);
    m.setTranslation({10, -20, 30});
    return m;
}

TEST(GeometryVector, ProductsAndLengthsFollowTheRightHand) {
    ExpectVector(AcGeVector3d::kXAxis.crossProduct(AcGeVector3d::kYAxis), 0, 0, 1);
    ExpectVector(AcGeVector3d::kYAxis.crossProduct(AcGeVector3d::kZAxis), 1, 0, 0);
    ExpectVector(AcGeVector3d::kZAxis.crossProduct(AcGeVector3d::kXAxis), 0, 1, 0);
    EXPECT_DOUBLE_EQ(AcGeVector3d(1, 2, 3).dotProduct({4, -5, 6}), 12.0);
    EXPECT_DOUBLE_EQ(AcGeVector3d(2, 3, 6).length(), 7.0);
    EXPECT_DOUBLE_EQ(AcGePoint3d(1, 1, 1).distanceTo({3, 4, 7}), 7.0);
    EXPECT_DOUBLE_EQ(AcGePoint2d(1, 1).distanceTo({4, 5}), 5.0);
    EXPECT_TRUE(AcGeVector3d::kIdentity.isZeroLength());
    ExpectPoint(AcGePoint3d(1, 2, 3) * 0.5 + AcGeVector3d(10, 20, 0), 10.5, 21, 1.5);
}

TEST(GeometryVector, NormalisingLeavesShortVectorsAsTheyAre) {
    AcGeVector3d zero;
    zero.normalize();
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
    EXPECT_EQ(zero.z, 0.0);

    // The label rectangle of zero height: (P3 − P0) × (P1 − P0) is zero and stays zero.
    const AcGeVector3d flat = AcGeVector3d(4, 0, 0).crossProduct({0, 0, 0}).normal();
    EXPECT_FALSE(std::isnan(flat.x) || std::isnan(flat.y) || std::isnan(flat.z));
    EXPECT_TRUE(flat.isZeroLength());

    // At or below the vector tolerance nothing changes; just above it the vector becomes a unit one.
    EXPECT_EQ(AcGeVector3d(1e-12, 0, 0).normal().x, 1e-12);
    EXPECT_DOUBLE_EQ(AcGeVector3d(2e-12, 0, 0).normal().x, 1.0);
    EXPECT_EQ(AcGeVector3d(0.5, 0, 0).normal(AcGeTol(0.6, 0.6)).x, 0.5);

    ExpectVector(AcGeVector3d(0, 3, 4).normal(), 0, 0.6, 0.8);
    EXPECT_TRUE(AcGeVector3d(1e6, -3e5, 7).normal().isUnitLength());
    AcGeVector2d v2(0, 0);
    v2.normalize();
    EXPECT_EQ(v2.x, 0.0);
    EXPECT_EQ(v2.y, 0.0);
    EXPECT_DOUBLE_EQ(AcGeVector2d(-3, 4).normal().x, -0.6);
}

TEST(GeometryTolerance, EqualityTables) {
    EXPECT_EQ(AcGeContext::gTol.equalPoint(), 1e-10);
    EXPECT_EQ(AcGeContext::gTol.equalVector(), 1e-12);

    const AcGeTol coarse(0.6, 0.6);
    struct Case {
        AcGePoint3d a, b;
        const AcGeTol& tol;
        bool equal;
    } const pointCases[] = {
        {{1, 2, 3}, {1, 2, 3}, AcGeContext::gTol, true},
        {{1, 2, 3}, {1, 2, 3 + 5e-11}, AcGeContext::gTol, true},
        {{1, 2, 3}, {1, 2, 3 + 5e-10}, AcGeContext::gTol, false},
        {{0, 0, 0}, {3e-11, 4e-11, 0}, AcGeContext::gTol, true},  // distance, not per coordinate
        {{0, 0, 0}, {0, 0.5, 0}, coarse, true},
        {{0, 0, 0}, {0.3, 0.3, 0.3}, coarse, true},
        {{0, 0, 0}, {0.4, 0.4, 0.4}, coarse, false},  // each coordinate within, the distance 0.69 not
        {{0, 0, 0}, {0.6, 0, 0}, coarse, true},       // the bound itself is equal
        {{0, 0, 0}, {0.61, 0, 0}, coarse, false},
        {{5, 5, 5}, {5, 5, 5 + NAN}, coarse, false},
    };
    for (const auto& c : pointCases) {
        EXPECT_EQ(c.a.isEqualTo(c.b, c.tol), c.equal)
            << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") vs (" << c.b.x << "," << c.b.y << ","
            << c.b.z << ") at " << c.tol.equalPoint();
    }

    struct VCase {
        AcGeVector3d a, b;
        bool equal;
    } vectorCases[] = {
        {{1, 0, 0}, {1, 0, 0}, true},          {{1, 0, 0}, {1 + 5e-13, 0, 0}, true},
        {{1, 0, 0}, {1 + 5e-12, 0, 0}, false}, {{0, 0, 0}, {0, 1e-13, 0}, true},
        {{1, 0, 0}, {-1, 0, 0}, false},
    };
    for (const auto& c : vectorCases) EXPECT_EQ(c.a.isEqualTo(c.b), c.equal) << c.b.x << "," << c.b.y;
    EXPECT_TRUE(AcGeVector3d(0, 0, 0.5).isEqualTo(AcGeVector3d::kIdentity, coarse));
    EXPECT_TRUE(AcGePoint3d(1, 2, 3) == AcGePoint3d(1, 2, 3 + 1e-11));

    // The overlays' 2d checks: a heading vector of 1e-5 counts as zero, eye over target within 0.01.
    const AcGeTol headingTol(1e-10, 1e-5);
    EXPECT_TRUE(AcGeVector2d(5e-6, 8e-6).isZeroLength(headingTol));
    EXPECT_FALSE(AcGeVector2d(6e-6, 9e-6).isZeroLength(headingTol));
    EXPECT_TRUE(AcGeVector2d(5e-6, 8e-6).isEqualTo(AcGeVector2d::kIdentity, headingTol));
    const AcGeTol mapTol(0.01, 1e-12);
    EXPECT_TRUE(AcGePoint2d(100, 200).isEqualTo({100.005, 200.008}, mapTol));
    EXPECT_FALSE(AcGePoint2d(100, 200).isEqualTo({100.006, 200.009}, mapTol));
}

TEST(GeometryAngle, AngleToWithReferenceCoversTheFullCircle) {
    const AcGeVector3d base(2, 0, 0);  // lengths must not matter
    for (int deg = 0; deg < 360; deg += 15) {
        const double a = deg * kPi / 180.0;
        const AcGeVector3d v(3 * std::cos(a), 3 * std::sin(a), 0);
        SCOPED_TRACE(deg);
        EXPECT_NEAR(base.angleTo(v, AcGeVector3d::kZAxis), a, 1e-12);
        // Seen from the other side the turn runs the other way round.
        EXPECT_NEAR(base.angleTo(v, -AcGeVector3d::kZAxis), deg == 0 ? 0.0 : 2 * kPi - a, 1e-12);
        EXPECT_NEAR(base.angleTo(v), deg <= 180 ? a : 2 * kPi - a, 1e-12);
        const double r = base.angleTo(v, AcGeVector3d::kZAxis);
        EXPECT_TRUE(r >= 0.0 && r < 2 * kPi);
        // The reference need only lie on the positive side of the plane.
        EXPECT_NEAR(base.angleTo(v, {0.3, -0.2, 5}), a, 1e-12);
    }
    // Just below a full turn the result stays inside [0, 2π).
    const double r = base.angleTo({1, -1e-17, 0}, AcGeVector3d::kZAxis);
    EXPECT_TRUE(r >= 0.0 && r < 2 * kPi) << r;
    EXPECT_EQ(AcGeVector3d::kIdentity.angleTo(AcGeVector3d::kXAxis, AcGeVector3d::kZAxis), 0.0);
    EXPECT_NEAR(AcGeVector3d(1, 0, 0).angleTo({1, 1, 0}), kPi / 4, 1e-15);  // accurate near 0 too
    EXPECT_NEAR(AcGeVector3d(1, 0, 0).angleTo({1, 1e-9, 0}), 1e-9, 1e-20);
}

TEST(GeometryAngle, DirectionOfA2dVectorRunsCounterclockwiseFromX) {
    struct Case {
        AcGeVector2d v;
        double angle;
    } cases[] = {
        {{1, 0}, 0.0}, {{0, 1}, kPi / 2}, {{-1, 0}, kPi},    {{0, -1}, 1.5 * kPi},  {{1, -1}, 1.75 * kPi},
        {{0, 0}, 0.0}, {{1, -0.0}, 0.0},  {{-1, -0.0}, kPi}, {{-2, 2}, 0.75 * kPi}, {{1, -1e-300}, 0.0},
    };
    for (const auto& c : cases) {
        const double a = c.v.angle();
        EXPECT_NEAR(a, c.angle, 1e-15) << c.v.x << "," << c.v.y;
        EXPECT_TRUE(a >= 0.0 && a < 2 * kPi) << a;
        EXPECT_FALSE(std::signbit(a));
    }
    EXPECT_NEAR(AcGeVector2d(1, 0).angleTo({0, -1}), kPi / 2, 1e-15);
    EXPECT_NEAR(AcGeVector2d(1, 0).angleTo({-1, 0}), kPi, 1e-15);
    AcGeVector2d turned(1, 0);
    turned.rotateBy(kPi / 2);
    EXPECT_NEAR(turned.x, 0.0, 1e-15);
    EXPECT_NEAR(turned.y, 1.0, 1e-15);
    AcGePoint2d p(2, 1);
    p.rotateBy(kPi / 2, {1, 1});
    EXPECT_NEAR(p.x, 1.0, 1e-15);
    EXPECT_NEAR(p.y, 2.0, 1e-15);
}

TEST(GeometryMatrix, RotationTurnsRightHandedAboutAnAxisThroughItsCentre) {
    // The cross bar of the position marker: corner (5, 0.1, 0.1) turned by 45° about +z.
    AcGeMatrix3d r;
    r.setToRotation(kPi * 0.25, {0, 0, 1}, AcGePoint3d::kOrigin);
    ExpectPoint(AcGePoint3d(5, 0.1, 0.1).transformBy(r), 3.4648232278140831, 3.6062445840513924, 0.1, 1e-12);

    struct Case {
        AcGeVector3d axis;
        AcGePoint3d center, from, to;
    } cases[] = {
        {{0, 0, 1}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}},
        {{0, 0, 7}, {1, 1, 5}, {2, 1, 9}, {1, 2, 9}},  // axis length does not matter
        {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // y toward z about x
        {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},  // z toward x about y
        {{0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {{1, 2, 3}, {4, 5, 6}, {4, 5, 6}, {4, 5, 6}},  // the centre stays
    };
    for (const auto& c : cases) {
        const AcGePoint3d got = AcGeMatrix3d::rotation(kPi / 2, c.axis, c.center) * c.from;
        EXPECT_TRUE(got.isEqualTo(c.to, AcGeTol(1e-12, 1e-12)))
            << got.x << "," << got.y << "," << got.z << " expected " << c.to.x << "," << c.to.y << ","
            << c.to.z;
    }

    // A turn about a slanted axis keeps the distance to the axis and moves a point on it nowhere.
    const AcGeVector3d axis(1, 1, 1);
    const AcGePoint3d c(1, -2, 3);
    const AcGeMatrix3d third = AcGeMatrix3d::rotation(2 * kPi / 3, axis, c);
    ExpectPoint(third * (c + axis * 2.5), 3.5, 0.5, 5.5, 1e-12);
    // A third of a turn about (1, 1, 1) cycles the axes: x → y → z.
    ExpectPoint(third * (c + AcGeVector3d::kXAxis), 1, -1, 3, 1e-12);

    AcGePoint3d p(3, 4, 5);
    p.rotateBy(kPi, AcGeVector3d::kZAxis, {1, 1, 0});
    ExpectPoint(p, -1, -2, 5, 1e-12);
    ExpectVector(AcGeVector3d(1, 0, 0).rotateBy(kPi / 2, {0, 0, 2}), 0, 1, 0, 1e-15);

    // Rotating about a zero axis does nothing (and makes no NaN).
    EXPECT_TRUE(
        AcGeMatrix3d::rotation(1.0, AcGeVector3d::kIdentity, {5, 5, 5}).isEqualTo(AcGeMatrix3d::kIdentity));
    EXPECT_TRUE(AcGeMatrix3d::rotation(1.0, {NAN, 0, 0}).isEqualTo(AcGeMatrix3d::kIdentity));
    // A tiny axis still has a direction.
    ExpectPoint(AcGeMatrix3d::rotation(kPi / 2, {0, 0, 1e-200}) * AcGePoint3d(1, 0, 0), 0, 1, 0, 1e-15);
}

TEST(GeometryMatrix, CoordinateSystemMapsTheAxes) {
    // A label seen from straight above: up (0, 1, 0), back (0, 0, 1) gives right (1, 0, 0).
    const AcGeVector3d up = AcGeVector3d(0, 3, 0).normal();
    const AcGeVector3d back = (AcGePoint3d(5, 5, 50) - AcGePoint3d(5, 5, 0)).normal();
    const AcGeVector3d right = up.crossProduct(back).normal();
    ExpectVector(right, 1, 0, 0);

    // A slanted frame: each local axis lands on its world axis, the local origin on the origin.
    const AcGePoint3d origin(10, 20, 30);
    const AcGeVector3d x = AcGeVector3d(1, 1, 0).normal();
    const AcGeVector3d y = AcGeVector3d(-1, 1, 0).normal();
    const AcGeVector3d z = x.crossProduct(y);
    AcGeMatrix3d m;
    m.setCoordSystem(origin, x, y, z);
    ExpectPoint(m * AcGePoint3d::kOrigin, 10, 20, 30);
    EXPECT_TRUE((m * AcGePoint3d(1, 0, 0)).isEqualTo(origin + x));
    EXPECT_TRUE((m * AcGePoint3d(0, 1, 0)).isEqualTo(origin + y));
    EXPECT_TRUE((m * AcGePoint3d(0, 0, 1)).isEqualTo(origin + z));
    EXPECT_TRUE((m * AcGePoint3d(2, 3, 4)).isEqualTo(origin + x * 2 + y * 3 + z * 4));
    // Vectors ignore the origin.
    EXPECT_TRUE((m * AcGeVector3d::kYAxis).isEqualTo(y));
    EXPECT_EQ(m.entry[3][0], 0.0);
    EXPECT_EQ(m.entry[3][3], 1.0);

    AcGePoint3d o;
    AcGeVector3d gx, gy, gz;
    m.getCoordSystem(o, gx, gy, gz);
    EXPECT_TRUE(o.isEqualTo(origin) && gx.isEqualTo(x) && gy.isEqualTo(y) && gz.isEqualTo(z));
    ExpectVector(m.translation(), 10, 20, 30);
    // The translation sits in the fourth column, so the host reads it at 3, 7 and 11 of the 16 doubles.
    const double* flat = &m.entry[0][0];
    EXPECT_EQ(flat[3], 10.0);
    EXPECT_EQ(flat[7], 20.0);
    EXPECT_EQ(flat[11], 30.0);
}

TEST(GeometryMatrix, ProductsComposeRightToLeft) {
    const AcGeMatrix3d t = AcGeMatrix3d::translation({100, 0, 0});
    const AcGeMatrix3d r = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
    const AcGeMatrix3d s = AcGeMatrix3d::scaling(3.0);
    const AcGePoint3d p(1, 0, 0);

    // T × R turns first, then moves; R × T moves first, then turns.
    ExpectPoint((t * r) * p, 100, 1, 0);
    ExpectPoint((r * t) * p, 0, 101, 0);
    // The billboard placement F = T × R × S.
    ExpectPoint((t * r * s) * p, 100, 3, 0);
    ExpectPoint(t * (r * (s * p)), 100, 3, 0);

    AcGeMatrix3d pre = r;
    pre.preMultBy(t);  // t · r
    ExpectMatrixNear(pre, t * r, 0);
    AcGeMatrix3d post = r;
    post.postMultBy(t);  // r · t
    ExpectMatrixNear(post, r * t, 0);
    AcGeMatrix3d acc = t;
    acc *= r;
    ExpectMatrixNear(acc, t * r, 0);

    // Products into one of their own factors.
    AcGeMatrix3d self = GeneralAffine();
    const AcGeMatrix3d expected = self * self;
    self.setToProduct(self, self);
    ExpectMatrixNear(self, expected, 0);

    // Scaling keeps its centre and a translation is just the fourth column.
    ExpectPoint(AcGeMatrix3d::scaling(2.0, {1, 1, 1}) * AcGePoint3d(2, 3, 1), 3, 5, 1);
    ExpectPoint(AcGeMatrix3d::scaling(2.0, {1, 1, 1}) * AcGePoint3d(1, 1, 1), 1, 1, 1);
    ExpectVector(AcGeMatrix3d::scaling(2.0, {1, 1, 1}) * AcGeVector3d(1, 0, 0), 2, 0, 0);
    AcGeMatrix3d moved = r;
    moved.setTranslation({1, 2, 3});
    ExpectPoint(moved * p, 1, 3, 3);
    ExpectVector(moved * AcGeVector3d(1, 0, 0), 0, 1, 0);
    AcGePoint3d q(1, 2, 3);
    q.scaleBy(0.15).transformBy(AcGeMatrix3d::translation({10, 20, 0}));
    ExpectPoint(q, 10.15, 20.3, 0.45);
}

TEST(GeometryMatrix, InverseUndoesAGeneralMatrix) {
    const AcGeMatrix3d m = GeneralAffine();
    AcGeMatrix3d inv;
    ASSERT_TRUE(m.inverse(inv));
    EXPECT_FALSE(m.isSingular());
    ExpectMatrixNear(m * inv, AcGeMatrix3d::kIdentity, 1e-12);
    ExpectMatrixNear(inv * m, AcGeMatrix3d::kIdentity, 1e-12);
    const AcGePoint3d p(-7, 3.5, 11);
    ExpectPoint(inv * (m * p), -7, 3.5, 11, 1e-11);
    EXPECT_NEAR(m.det() * inv.det(), 1.0, 1e-12);

    // A projective matrix (last row not 0 0 0 1) and one that needs row swaps.
    AcGeMatrix3d proj = m;
    proj.entry[3][0] = 0.01;
    proj.entry[3][2] = -0.2;
    ExpectMatrixNear(proj * proj.inverse(), AcGeMatrix3d::kIdentity, 1e-12);
    AcGeMatrix3d perm;
    perm.entry[0][0] = perm.entry[1][1] = 0.0;
    perm.entry[0][1] = perm.entry[1][0] = 1.0;
    ExpectMatrixNear(perm.inverse(), perm, 0);

    // In place, and a uniformly tiny scale is still invertible.
    AcGeMatrix3d tiny = AcGeMatrix3d::scaling(1e-9);
    tiny.entry[3][3] = 1e-9;
    tiny.invert();
    EXPECT_NEAR(tiny.entry[0][0], 1e9, 1e-3);
    EXPECT_NEAR(tiny.entry[3][3], 1e9, 1e-3);
}

TEST(GeometryMatrix, SingularMatricesHaveNoInverse) {
    AcGeMatrix3d flat = AcGeMatrix3d::scaling(2.0);
    flat.entry[2][2] = 0.0;  // squashes z
    AcGeMatrix3d dependent = GeneralAffine();
    for (int j = 0; j < 4; ++j) dependent.entry[1][j] = 2 * dependent.entry[0][j];
    AcGeMatrix3d notFinite;
    notFinite.entry[1][2] = NAN;
    AcGeMatrix3d zero;
    for (auto& row : zero.entry)
        for (double& e : row) e = 0.0;

    for (const AcGeMatrix3d* m : {&flat, &dependent, &notFinite, &zero}) {
        EXPECT_TRUE(m->isSingular());
        AcGeMatrix3d out = AcGeMatrix3d::translation({1, 2, 3});
        EXPECT_FALSE(m->inverse(out));
        ExpectMatrixNear(out, AcGeMatrix3d::translation({1, 2, 3}), 0);  // untouched
    }
    const AcGeMatrix3d copy = flat.inverse();
    ExpectMatrixNear(copy, flat, 0);
    AcGeMatrix3d inPlace = flat;
    inPlace.invert();
    ExpectMatrixNear(inPlace, flat, 0);
}

TEST(GeometryMatrix, PointsTakeTheHomogeneousDivide) {
    AcGeMatrix3d m;
    m.entry[3][3] = 2.0;
    ExpectPoint(m * AcGePoint3d(2, 4, 6), 1, 2, 3);
    m.entry[3][3] = 0.0;  // at infinity: left undivided rather than turned into infinities
    ExpectPoint(m * AcGePoint3d(2, 4, 6), 2, 4, 6);
}

}  // namespace
