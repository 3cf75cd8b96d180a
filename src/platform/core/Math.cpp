/*
 * Supplies the angle, vector, quaternion and matrix arithmetic of the program. Public angles are
 * in degrees, and products apply their right operand first. Matrices are stored by column,
 * m[column][row], while the call form r(row, column) names the row first. Several functions
 * replace degenerate input, such as a zero-length vector or a singular matrix, with a fixed result
 * instead of dividing by zero.
 */
#include "platform/core/Math.h"

namespace skid {

// Signed shortest turn, within -180 to 180. fmod keeps the sign of the difference: from 350 to 10
// it yields -340, which becomes 20. Exactly half a turn keeps its sign.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float k) { return a + DeltaAngle(a, b) * Clamp01(k); }

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot: from 2 towards 10 in steps of 3 gives 5, 8,
    // then 10.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 Vector3::Normalized() const {
    float len = Length();
    // Very short vectors become exactly zero; LookRotation tests for that zero to detect unusable
    // directions.
    return len > 1e-6f ? *this / len : Vector3::Zero();
}

// Hamilton product: the result rotates by b first, then by a, so swapping the operands generally
// changes it.
Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Expanded form of q * v * conjugate(q), with fewer multiplications. It holds for unit quaternions
// and does not normalise q.
Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = 2.0f * Cross(u, v);
    return v + q.w * t + Cross(u, t);
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // Half the angle, because a quaternion acts on a vector from both sides. A turn of 90 degrees
    // about Up gives y and w of about 0.707.
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Turns about z first, then x, then y. EulerAngles undoes exactly this order, so the two must
// change together.
Quaternion Quaternion::Euler(Vector3 d) {
    return AngleAxis(d.y, Vector3::Up()) * AngleAxis(d.x, Vector3::Right()) * AngleAxis(d.z, Vector3::Forward());
}

Quaternion Quaternion::Normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // A negative remainder moves up one turn: -30 becomes 330. A tiny negative one can round to
    // exactly 360 when added, which the last test turns into 0 to keep the range below 360.
    if (a < 0) a += 360.0f;
    return a >= 360.0f ? 0.0f : a;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    Vector3 f = *this * Vector3::Forward();
    // In this order f.y is -sin(pitch), while f.x and f.z carry the yaw and r.y and u.y the roll,
    // both scaled by cos(pitch). atan2 cancels that common factor.
    Vector3 u = *this * Vector3::Up();
    Vector3 r = *this * Vector3::Right();
    // Rounding can push f.y just past 1, where asin would give NaN.
    float pitch = std::asin(Clamp(-f.y, -1.0f, 1.0f));
    float yaw, roll;
    // The limit lies at a pitch of about 89.2 degrees; beyond it cos(pitch) is too small for
    // reliable yaw and roll.
    if (std::fabs(f.y) < 0.9999f) {
        yaw = std::atan2(f.x, f.z);
        roll = std::atan2(r.y, u.y);
    } else {  // looking straight up or down: heading and roll are one turn
        // With roll taken as zero, the rotated Right axis is (cos yaw, 0, -sin yaw).
        yaw = std::atan2(-r.z, r.x);
        roll = 0;
    }
    return {Wrap360(pitch * kRad2Deg), Wrap360(yaw * kRad2Deg), Wrap360(roll * kRad2Deg)};
}

// Builds a right, up, forward basis and converts it to a quaternion. up need not be perpendicular
// to forward: it just selects the plane, and the true up axis is recomputed from the other two.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrLength() == 0) return Identity();
    Vector3 r = Cross(up, f).Normalized();
    // forward runs along up, so the cross product vanished; world Forward stands in for up. If
    // forward runs along that too, the next line falls back to Right.
    if (r.SqrLength() == 0) r = Cross(Vector3::Forward(), f).Normalized();
    if (r.SqrLength() == 0) r = Vector3::Right();
    Vector3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f, to a quaternion.
    float trace = r.x + u.y + f.z;
    Quaternion q;
    // Each branch divides by four times a component that is known not to be near zero. A positive
    // trace means w is above 0.5; otherwise the largest diagonal entry picks x, y or z. For
    // identity the trace is 3, s is 4 and w is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        // A half turn about Up lands here: the diagonal is -1, 1, -1 and w is 0, so s is 4 and y
        // is 1.
        float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float k) {
    k = Clamp01(k);
    float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; negating one end makes the blend take the shorter way.
    if (cosom < 0) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0 = 1 - k, s1 = k;
    // For nearly equal rotations sin(omega) approaches zero, so the plain linear weights stay. The
    // final normalising restores the unit length they lose.
    if (cosom < 0.9995f) {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        s0 = std::sin((1 - k) * omega) / sinom;
        s1 = std::sin(k * omega) / sinom;
    }
    return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w}.Normalized();
}

float Angle(Quaternion a, Quaternion b) {
    // The absolute value treats q and -q as equal, so the result lies between 0 and 180; the cap
    // at 1 keeps rounding from giving acos an invalid input.
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

// Sets just three diagonal entries and relies on a new matrix being identity for the rest.
Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r;
    // Each column is a scaled axis after rotation, so a point is scaled, then rotated, then moved.
    Vector3 cols[3] = {q * Vector3{s.x, 0, 0}, q * Vector3{0, s.y, 0}, q * Vector3{0, 0, s.z}};
    for (int c = 0; c < 3; ++c) {
        r.m[c][0] = cols[c].x;
        r.m[c][1] = cols[c].y;
        r.m[c][2] = cols[c].z;
        r.m[c][3] = 0;
    }
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    r.m[3][3] = 1;
    return r;
}

// Clip space of OpenGL (z in -1..1); view space looks down -z as GL expects.
Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
    Matrix4x4 r;
    float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    r.m[0][0] = t / aspect;
    r.m[1][1] = t;
    // Depth maps -n to -1 and -f to 1 after the divide by w. With n = 1 and f = 3 the entries are
    // -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3. n and f must differ.
    r.m[2][2] = -(f + n) / (f - n);
    // Copies -z into w, so the later divide shrinks distant things.
    r.m[2][3] = -1;
    r.m[3][2] = -2 * f * n / (f - n);
    r.m[3][3] = 0;
    return r;
}

// Maps the view box to -1..1 without a perspective divide. With halfHeight 5 and aspect 2, x spans
// -10 to 10 and y spans -5 to 5.
Matrix4x4 Matrix4x4::Orthographic(float halfHeight, float aspect, float n, float f) {
    Matrix4x4 r;
    r.m[0][0] = 1.0f / (halfHeight * aspect);
    r.m[1][1] = 1.0f / halfHeight;
    r.m[2][2] = -2.0f / (f - n);
    r.m[3][2] = -(f + n) / (f - n);
    return r;
}

// Applied to a vector, the product acts as b first, then a.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, c);
            r(row, c) = s;
        }
    return r;
}

Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    return {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z + m(0, 3) * v.w,
            m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z + m(1, 3) * v.w,
            m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z + m(2, 3) * v.w,
            m(3, 0) * v.x + m(3, 1) * v.y + m(3, 2) * v.z + m(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    // Projection matrices need this divide; a w of zero is replaced by 1, leaving the coordinates
    // undivided.
    float w = r.w != 0 ? r.w : 1;
    return {r.x / w, r.y / w, r.z / w};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // With w = 0 the translation column drops out, as suits a direction.
    Vector4 r = *this * Vector4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r(row, c) = (*this)(c, row);
    return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion; the game's matrices are small in number, not in size.
    const float* a = &m[0][0];
    float inv[16];
    // These are the cofactors, already transposed. Reading the storage by rows or by columns makes
    // no difference, since the inverse of a transpose is the transpose of the inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first four stored values, reusing their cofactors.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    // Without an inverse, as when one scale factor is zero, the caller gets a default matrix and
    // no other sign. The test is for exact zero, so a nearly singular matrix is still divided.
    if (det == 0) return r;
    float* out = &r.m[0][0];
    for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
    return r;
}

}  // namespace skid
