#pragma once
// Geometry: 2d and 3d points and vectors, the 4 x 4 placement matrix and tolerances.
//
// What a caller may rely on:
// - Points and vectors are plain structs of public doubles (x, y[, z]): standard layout, trivially
//   copyable, 16 or 24 bytes, so they may sit in records that cross to the host by address.
// - The matrix is row-major: entry[row][col], 16 contiguous doubles, row by row. Points and vectors are
//   column vectors: a point p is transformed as M·p, so the translation sits in the fourth column
//   (entry[0..2][3]) and A * B applies B first, then A.
// - Rotations are right-handed: a positive angle turns counterclockwise when seen from the tip of the
//   axis looking back toward the centre (x toward y about +z). Angles are in radians.
// - Tolerances: points compare by distance against equalPoint(), vectors by the length of their
//   difference against equalVector(). The default, AcGeContext::gTol, is 1e-10 for points and 1e-12
//   for vectors.
// - Nothing here produces NaN from finite input: normalising a vector no longer than the vector
//   tolerance leaves it unchanged, the angle of a zero vector is 0, and rotating about a zero axis
//   does nothing.
// - Nothing here throws, allocates or keeps state, apart from the constants below.

#include <cmath>

class AcGeMatrix3d;

class AcGeTol {
  public:
    constexpr AcGeTol() noexcept = default;
    constexpr AcGeTol(double point, double vector) noexcept : equalPoint_(point), equalVector_(vector) {}

    constexpr double equalPoint() const noexcept { return equalPoint_; }
    constexpr double equalVector() const noexcept { return equalVector_; }
    constexpr void setEqualPoint(double value) noexcept { equalPoint_ = value; }
    constexpr void setEqualVector(double value) noexcept { equalVector_ = value; }

  private:
    double equalPoint_ = 1e-10;
    double equalVector_ = 1e-12;
};

struct AcGeContext {
    // The default tolerance of every comparison that is not given one. It is read-only: a process-wide
    // tolerance that any caller could loosen would silently change every other caller's results.
    static constexpr AcGeTol gTol{};
};

// ---------------------------------------------------------------------------------------------------
// 2d

class AcGeVector2d {
  public:
    double x = 0.0;
    double y = 0.0;

    static const AcGeVector2d kIdentity;  // the zero vector (the additive identity)
    static const AcGeVector2d kXAxis;
    static const AcGeVector2d kYAxis;

    constexpr AcGeVector2d() noexcept = default;
    constexpr AcGeVector2d(double xx, double yy) noexcept : x(xx), y(yy) {}

    constexpr AcGeVector2d& set(double xx, double yy) noexcept {
        x = xx;
        y = yy;
        return *this;
    }

    constexpr AcGeVector2d operator+(const AcGeVector2d& v) const noexcept { return {x + v.x, y + v.y}; }
    constexpr AcGeVector2d operator-(const AcGeVector2d& v) const noexcept { return {x - v.x, y - v.y}; }
    constexpr AcGeVector2d operator-() const noexcept { return {-x, -y}; }
    constexpr AcGeVector2d operator*(double s) const noexcept { return {x * s, y * s}; }
    constexpr AcGeVector2d operator/(double s) const noexcept { return {x / s, y / s}; }
    constexpr AcGeVector2d& operator+=(const AcGeVector2d& v) noexcept { return set(x + v.x, y + v.y); }
    constexpr AcGeVector2d& operator-=(const AcGeVector2d& v) noexcept { return set(x - v.x, y - v.y); }
    constexpr AcGeVector2d& operator*=(double s) noexcept { return set(x * s, y * s); }
    constexpr AcGeVector2d& operator/=(double s) noexcept { return set(x / s, y / s); }
    constexpr AcGeVector2d& negate() noexcept { return set(-x, -y); }

    constexpr double dotProduct(const AcGeVector2d& v) const noexcept { return x * v.x + y * v.y; }
    double length() const noexcept { return std::sqrt(lengthSqrd()); }
    constexpr double lengthSqrd() const noexcept { return x * x + y * y; }

    // The unit vector of the same direction; a vector no longer than tol.equalVector() is returned as
    // it is.
    AcGeVector2d normal(const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        return AcGeVector2d(*this).normalize(tol);
    }
    AcGeVector2d& normalize(const AcGeTol& tol = AcGeContext::gTol) noexcept {
        const double len = length();
        if (len > tol.equalVector()) set(x / len, y / len);
        return *this;
    }

    // Direction counterclockwise from +x, in [0, 2π); 0 for the zero vector.
    double angle() const noexcept;
    // Unsigned angle between the two directions, in [0, π]; 0 when either vector is zero.
    double angleTo(const AcGeVector2d& v) const noexcept;
    // Turned counterclockwise by the angle.
    AcGeVector2d& rotateBy(double angle) noexcept;
    // Turned a quarter counterclockwise: (−y, x).
    constexpr AcGeVector2d perpVector() const noexcept { return {-y, x}; }

    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        return length() <= tol.equalVector();
    }
    bool isEqualTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        return (*this - v).length() <= tol.equalVector();
    }
    bool operator==(const AcGeVector2d& v) const noexcept { return isEqualTo(v); }
};

constexpr AcGeVector2d operator*(double s, const AcGeVector2d& v) noexcept {
    return v * s;
}

inline const AcGeVector2d AcGeVector2d::kIdentity{0.0, 0.0};
inline const AcGeVector2d AcGeVector2d::kXAxis{1.0, 0.0};
inline const AcGeVector2d AcGeVector2d::kYAxis{0.0, 1.0};

class AcGePoint2d {
  public:
    double x = 0.0;
    double y = 0.0;

    static const AcGePoint2d kOrigin;

    constexpr AcGePoint2d() noexcept = default;
    constexpr AcGePoint2d(double xx, double yy) noexcept : x(xx), y(yy) {}

    constexpr AcGePoint2d& set(double xx, double yy) noexcept {
        x = xx;
        y = yy;
        return *this;
    }

    constexpr AcGePoint2d operator+(const AcGeVector2d& v) const noexcept { return {x + v.x, y + v.y}; }
    constexpr AcGePoint2d operator-(const AcGeVector2d& v) const noexcept { return {x - v.x, y - v.y}; }
    constexpr AcGeVector2d operator-(const AcGePoint2d& p) const noexcept { return {x - p.x, y - p.y}; }
    constexpr AcGePoint2d& operator+=(const AcGeVector2d& v) noexcept { return set(x + v.x, y + v.y); }
    constexpr AcGePoint2d& operator-=(const AcGeVector2d& v) noexcept { return set(x - v.x, y - v.y); }
    // Coordinates scaled about the origin.
    constexpr AcGePoint2d operator*(double s) const noexcept { return {x * s, y * s}; }
    constexpr AcGePoint2d operator/(double s) const noexcept { return {x / s, y / s}; }

    constexpr AcGeVector2d asVector() const noexcept { return {x, y}; }
    double distanceTo(const AcGePoint2d& p) const noexcept { return (*this - p).length(); }

    // Turned counterclockwise by the angle about the centre.
    AcGePoint2d& rotateBy(double angle, const AcGePoint2d& center = kOrigin) noexcept;
    constexpr AcGePoint2d& scaleBy(double factor, const AcGePoint2d& center = kOrigin) noexcept {
        return set(center.x + (x - center.x) * factor, center.y + (y - center.y) * factor);
    }

    bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        return distanceTo(p) <= tol.equalPoint();
    }
    bool operator==(const AcGePoint2d& p) const noexcept { return isEqualTo(p); }
};

constexpr AcGePoint2d operator*(double s, const AcGePoint2d& p) noexcept {
    return p * s;
}

inline const AcGePoint2d AcGePoint2d::kOrigin{0.0, 0.0};

// ---------------------------------------------------------------------------------------------------
// 3d

class AcGeVector3d {
  public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    static const AcGeVector3d kIdentity;  // the zero vector (the additive identity)
    static const AcGeVector3d kXAxis;
    static const AcGeVector3d kYAxis;
    static const AcGeVector3d kZAxis;

    constexpr AcGeVector3d() noexcept = default;
    constexpr AcGeVector3d(double xx, double yy, double zz) noexcept : x(xx), y(yy), z(zz) {}

    constexpr AcGeVector3d& set(double xx, double yy, double zz) noexcept {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }

    // 0 → x, 1 → y, anything else → z.
    constexpr double operator[](unsigned i) const noexcept { return i == 0 ? x : i == 1 ? y : z; }
    constexpr double& operator[](unsigned i) noexcept { return i == 0 ? x : i == 1 ? y : z; }

    constexpr AcGeVector3d operator+(const AcGeVector3d& v) const noexcept {
        return {x + v.x, y + v.y, z + v.z};
    }
    constexpr AcGeVector3d operator-(const AcGeVector3d& v) const noexcept {
        return {x - v.x, y - v.y, z - v.z};
    }
    constexpr AcGeVector3d operator-() const noexcept { return {-x, -y, -z}; }
    constexpr AcGeVector3d operator*(double s) const noexcept { return {x * s, y * s, z * s}; }
    constexpr AcGeVector3d operator/(double s) const noexcept { return {x / s, y / s, z / s}; }
    constexpr AcGeVector3d& operator+=(const AcGeVector3d& v) noexcept {
        return set(x + v.x, y + v.y, z + v.z);
    }
    constexpr AcGeVector3d& operator-=(const AcGeVector3d& v) noexcept {
        return set(x - v.x, y - v.y, z - v.z);
    }
    constexpr AcGeVector3d& operator*=(double s) noexcept { return set(x * s, y * s, z * s); }
    constexpr AcGeVector3d& operator/=(double s) noexcept { return set(x / s, y / s, z / s); }
    constexpr AcGeVector3d& negate() noexcept { return set(-x, -y, -z); }

    constexpr double dotProduct(const AcGeVector3d& v) const noexcept { return x * v.x + y * v.y + z * v.z; }
    // Right-handed: kXAxis × kYAxis = kZAxis.
    constexpr AcGeVector3d crossProduct(const AcGeVector3d& v) const noexcept {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    double length() const noexcept { return std::sqrt(lengthSqrd()); }
    constexpr double lengthSqrd() const noexcept { return x * x + y * y + z * z; }

    // The unit vector of the same direction; a vector no longer than tol.equalVector() is returned as
    // it is (so the zero vector stays zero).
    AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        return AcGeVector3d(*this).normalize(tol);
    }
    AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol) noexcept {
        const double len = length();
        if (len > tol.equalVector()) set(x / len, y / len, z / len);
        return *this;
    }

    // Unsigned angle between the two directions, in [0, π]; 0 when either vector is zero.
    double angleTo(const AcGeVector3d& v) const noexcept;
    // Angle from this vector to v, turning right-handed about ref, in [0, 2π): angleTo(v) when
    // ref · (this × v) ≥ 0, else 2π − angleTo(v).
    double angleTo(const AcGeVector3d& v, const AcGeVector3d& ref) const noexcept;
    // Turned right-handed about the axis by the angle; a zero axis leaves the vector as it is.
    AcGeVector3d& rotateBy(double angle, const AcGeVector3d& axis) noexcept;
    // Linear part only: the translation of the matrix does not move a vector.
    constexpr AcGeVector3d& transformBy(const AcGeMatrix3d& m) noexcept;

    bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        return length() <= tol.equalVector();
    }
    bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        return std::fabs(length() - 1.0) <= tol.equalVector();
    }
    // Directions compared after normalising; a zero vector is parallel and perpendicular to nothing.
    bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const noexcept;
    bool isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const noexcept;
    bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        return (*this - v).length() <= tol.equalVector();
    }
    bool operator==(const AcGeVector3d& v) const noexcept { return isEqualTo(v); }
};

constexpr AcGeVector3d operator*(double s, const AcGeVector3d& v) noexcept {
    return v * s;
}

inline const AcGeVector3d AcGeVector3d::kIdentity{0.0, 0.0, 0.0};
inline const AcGeVector3d AcGeVector3d::kXAxis{1.0, 0.0, 0.0};
inline const AcGeVector3d AcGeVector3d::kYAxis{0.0, 1.0, 0.0};
inline const AcGeVector3d AcGeVector3d::kZAxis{0.0, 0.0, 1.0};

class AcGePoint3d {
  public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    static const AcGePoint3d kOrigin;

    constexpr AcGePoint3d() noexcept = default;
    constexpr AcGePoint3d(double xx, double yy, double zz) noexcept : x(xx), y(yy), z(zz) {}

    constexpr AcGePoint3d& set(double xx, double yy, double zz) noexcept {
        x = xx;
        y = yy;
        z = zz;
        return *this;
    }

    // 0 → x, 1 → y, anything else → z.
    constexpr double operator[](unsigned i) const noexcept { return i == 0 ? x : i == 1 ? y : z; }
    constexpr double& operator[](unsigned i) noexcept { return i == 0 ? x : i == 1 ? y : z; }

    constexpr AcGePoint3d operator+(const AcGeVector3d& v) const noexcept {
        return {x + v.x, y + v.y, z + v.z};
    }
    constexpr AcGePoint3d operator-(const AcGeVector3d& v) const noexcept {
        return {x - v.x, y - v.y, z - v.z};
    }
    constexpr AcGeVector3d operator-(const AcGePoint3d& p) const noexcept {
        return {x - p.x, y - p.y, z - p.z};
    }
    constexpr AcGePoint3d& operator+=(const AcGeVector3d& v) noexcept {
        return set(x + v.x, y + v.y, z + v.z);
    }
    constexpr AcGePoint3d& operator-=(const AcGeVector3d& v) noexcept {
        return set(x - v.x, y - v.y, z - v.z);
    }
    // Coordinates scaled about the origin.
    constexpr AcGePoint3d operator*(double s) const noexcept { return {x * s, y * s, z * s}; }
    constexpr AcGePoint3d operator/(double s) const noexcept { return {x / s, y / s, z / s}; }

    constexpr AcGeVector3d asVector() const noexcept { return {x, y, z}; }
    double distanceTo(const AcGePoint3d& p) const noexcept { return (*this - p).length(); }

    // M·p. A matrix whose last row is not (0, 0, 0, 1) is applied projectively (divided by w unless w
    // is 0 or 1).
    constexpr AcGePoint3d& transformBy(const AcGeMatrix3d& m) noexcept;
    AcGePoint3d& rotateBy(double angle, const AcGeVector3d& axis,
                          const AcGePoint3d& center = kOrigin) noexcept;
    constexpr AcGePoint3d& scaleBy(double factor, const AcGePoint3d& center = kOrigin) noexcept {
        return set(center.x + (x - center.x) * factor, center.y + (y - center.y) * factor,
                   center.z + (z - center.z) * factor);
    }

    bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        return distanceTo(p) <= tol.equalPoint();
    }
    bool operator==(const AcGePoint3d& p) const noexcept { return isEqualTo(p); }
};

constexpr AcGePoint3d operator*(double s, const AcGePoint3d& p) noexcept {
    return p * s;
}

inline const AcGePoint3d AcGePoint3d::kOrigin{0.0, 0.0, 0.0};

// ---------------------------------------------------------------------------------------------------
// Matrix

class AcGeMatrix3d {
  public:
    // Row-major, column-vector convention: see the top of this file.
    double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static const AcGeMatrix3d kIdentity;

    // The identity.
    constexpr AcGeMatrix3d() noexcept = default;

    constexpr double operator()(unsigned row, unsigned col) const noexcept { return entry[row][col]; }
    constexpr double& operator()(unsigned row, unsigned col) noexcept { return entry[row][col]; }

    constexpr AcGeMatrix3d& setToIdentity() noexcept { return *this = AcGeMatrix3d(); }
    // Translation by v: M·p = p + v.
    constexpr AcGeMatrix3d& setToTranslation(const AcGeVector3d& v) noexcept {
        setToIdentity();
        return setTranslation(v);
    }
    // Right-handed rotation by the angle about the line through center along axis. A zero axis gives
    // the identity.
    AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                                const AcGePoint3d& center = AcGePoint3d::kOrigin) noexcept;
    // Uniform scaling by the factor about center.
    constexpr AcGeMatrix3d& setToScaling(double scale,
                                         const AcGePoint3d& center = AcGePoint3d::kOrigin) noexcept {
        setToIdentity();
        entry[0][0] = entry[1][1] = entry[2][2] = scale;
        const double k = 1.0 - scale;
        entry[0][3] = center.x * k;
        entry[1][3] = center.y * k;
        entry[2][3] = center.z * k;
        return *this;
    }
    // Maps the local frame to the given one: the columns are x, y, z and origin, so M·(1, 0, 0) =
    // origin + x and M·(0, 0, 0) = origin. The axes are used as given (neither normalised nor checked).
    constexpr AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis,
                                           const AcGeVector3d& yAxis, const AcGeVector3d& zAxis) noexcept {
        const AcGeVector3d* axes[3] = {&xAxis, &yAxis, &zAxis};
        for (unsigned c = 0; c < 3; ++c) {
            entry[0][c] = axes[c]->x;
            entry[1][c] = axes[c]->y;
            entry[2][c] = axes[c]->z;
            entry[3][c] = 0.0;
        }
        entry[0][3] = origin.x;
        entry[1][3] = origin.y;
        entry[2][3] = origin.z;
        entry[3][3] = 1.0;
        return *this;
    }
    constexpr void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis,
                                  AcGeVector3d& zAxis) const noexcept {
        origin = {entry[0][3], entry[1][3], entry[2][3]};
        xAxis = {entry[0][0], entry[1][0], entry[2][0]};
        yAxis = {entry[0][1], entry[1][1], entry[2][1]};
        zAxis = {entry[0][2], entry[1][2], entry[2][2]};
    }

    // The fourth column: replaces or reads the translation, leaving the rest as it is.
    constexpr AcGeMatrix3d& setTranslation(const AcGeVector3d& v) noexcept {
        entry[0][3] = v.x;
        entry[1][3] = v.y;
        entry[2][3] = v.z;
        return *this;
    }
    constexpr AcGeVector3d translation() const noexcept { return {entry[0][3], entry[1][3], entry[2][3]}; }

    // Factories of the set-to operations above.
    static constexpr AcGeMatrix3d translation(const AcGeVector3d& v) noexcept {
        return AcGeMatrix3d().setToTranslation(v);
    }
    static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                                 const AcGePoint3d& center = AcGePoint3d::kOrigin) noexcept {
        return AcGeMatrix3d().setToRotation(angle, axis, center);
    }
    static constexpr AcGeMatrix3d scaling(double scale,
                                          const AcGePoint3d& center = AcGePoint3d::kOrigin) noexcept {
        return AcGeMatrix3d().setToScaling(scale, center);
    }

    // a·b: applies b first, then a. Safe when either argument is *this.
    constexpr AcGeMatrix3d& setToProduct(const AcGeMatrix3d& a, const AcGeMatrix3d& b) noexcept {
        AcGeMatrix3d r;
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j)
                r.entry[i][j] = a.entry[i][0] * b.entry[0][j] + a.entry[i][1] * b.entry[1][j] +
                                a.entry[i][2] * b.entry[2][j] + a.entry[i][3] * b.entry[3][j];
        return *this = r;
    }
    // this = left · this (left applies after this).
    constexpr AcGeMatrix3d& preMultBy(const AcGeMatrix3d& left) noexcept { return setToProduct(left, *this); }
    // this = this · right (right applies before this).
    constexpr AcGeMatrix3d& postMultBy(const AcGeMatrix3d& right) noexcept {
        return setToProduct(*this, right);
    }
    constexpr AcGeMatrix3d operator*(const AcGeMatrix3d& m) const noexcept {
        return AcGeMatrix3d().setToProduct(*this, m);
    }
    constexpr AcGeMatrix3d& operator*=(const AcGeMatrix3d& m) noexcept { return postMultBy(m); }

    constexpr AcGeMatrix3d transpose() const noexcept {
        AcGeMatrix3d r;
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j) r.entry[i][j] = entry[j][i];
        return r;
    }
    double det() const noexcept;

    // Singular: some pivot of the elimination is at most tol.equalVector() times the largest entry (or
    // an entry is not finite). The test is relative, so a uniformly tiny scaling is still invertible.
    bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const noexcept;
    // The inverse of any non-singular matrix (affine or projective). A singular matrix has none:
    // inverse(result) then returns false and leaves result alone, inverse() returns a copy of this
    // matrix unchanged and invert() leaves it as it is.
    bool inverse(AcGeMatrix3d& result, const AcGeTol& tol = AcGeContext::gTol) const noexcept;
    AcGeMatrix3d inverse(const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        AcGeMatrix3d r = *this;
        inverse(r, tol);
        return r;
    }
    AcGeMatrix3d& invert(const AcGeTol& tol = AcGeContext::gTol) noexcept {
        inverse(*this, tol);
        return *this;
    }

    // Every entry within tol.equalVector() of the other's.
    bool isEqualTo(const AcGeMatrix3d& m, const AcGeTol& tol = AcGeContext::gTol) const noexcept {
        for (unsigned i = 0; i < 4; ++i)
            for (unsigned j = 0; j < 4; ++j)
                if (!(std::fabs(entry[i][j] - m.entry[i][j]) <= tol.equalVector())) return false;
        return true;
    }
    bool operator==(const AcGeMatrix3d& m) const noexcept { return isEqualTo(m); }
};

inline const AcGeMatrix3d AcGeMatrix3d::kIdentity{};

constexpr AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) noexcept {
    const auto& e = m.entry;
    return set(e[0][0] * x + e[0][1] * y + e[0][2] * z, e[1][0] * x + e[1][1] * y + e[1][2] * z,
               e[2][0] * x + e[2][1] * y + e[2][2] * z);
}

constexpr AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) noexcept {
    const auto& e = m.entry;
    const double tx = e[0][0] * x + e[0][1] * y + e[0][2] * z + e[0][3];
    const double ty = e[1][0] * x + e[1][1] * y + e[1][2] * z + e[1][3];
    const double tz = e[2][0] * x + e[2][1] * y + e[2][2] * z + e[2][3];
    const double w = e[3][0] * x + e[3][1] * y + e[3][2] * z + e[3][3];
    if (w != 1.0 && w != 0.0) return set(tx / w, ty / w, tz / w);
    return set(tx, ty, tz);
}

constexpr AcGePoint3d operator*(const AcGeMatrix3d& m, const AcGePoint3d& p) noexcept {
    return AcGePoint3d(p).transformBy(m);
}
constexpr AcGeVector3d operator*(const AcGeMatrix3d& m, const AcGeVector3d& v) noexcept {
    return AcGeVector3d(v).transformBy(m);
}
