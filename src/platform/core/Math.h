/*
 * Supplies small value types and helpers for positions, rotations, transforms and colours. Vectors
 * are passed by value, and the arithmetic operators return new values; only the compound ones such
 * as += change their left side. Quaternion and Matrix4x4 both act on a vector standing to their
 * right, so in a product the right-hand factor applies first. Defaults are chosen to be neutral:
 * zero vectors, no rotation, the identity matrix, opaque white.
 */
#pragma once
// The game's own vector, rotation, matrix and colour types. Left-handed, y up, z forward,
// angles in degrees at the interface; every backend converts at its own folder's edge.

#include <algorithm>
#include <cmath>

namespace skid {

constexpr float kPi = 3.14159265358979f;
// Multiplying by this turns degrees into radians for the std trigonometric functions: 180 becomes
// kPi, 90 about 1.5708.
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// The lower bound is applied first and the upper one last, so hi wins if lo exceeds hi. Clamp(12,
// 0, 10) gives 10.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// a + (b - a) * k with k held within 0 and 1.
inline float Lerp(float a, float b, float k) { return a + (b - a) * Clamp01(k); }
// Shortest-way interpolation of angles in degrees.
float LerpAngle(float a, float b, float k);
float DeltaAngle(float from, float to);
float MoveTowards(float current, float target, float maxDelta);

struct Vector2 {
    float x = 0, y = 0;
    friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    // Compares components exactly, with no tolerance, so two results computed by different routes
    // may differ in the last bit and count as unequal.
    friend bool operator==(Vector2 a, Vector2 b) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root where only a comparison is needed: (3, 4, 0) gives 25 here and 5 from
    // Length, so compare it with a squared limit.
    float SqrLength() const { return x * x + y * y + z * z; }
    Vector3 Normalized() const;

    Vector3& operator+=(Vector3 b) { x += b.x; y += b.y; z += b.z; return *this; }
    Vector3& operator-=(Vector3 b) { x -= b.x; y -= b.y; z -= b.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vector3 operator*(float s, Vector3 a) { return a * s; }
    // Each component is divided by s directly, so s must not be zero; the result would hold
    // infinities or NaN.
    friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vector3 a, Vector3 b) = default;
};

inline float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters, as swapping the arguments flips the sign. Right (1, 0, 0) with Up (0, 1, 0) gives
// (0, 0, 1), which is Forward.
inline Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
// k is held within 0 and 1, so the result never runs past b: from (0, 0, 0) to (10, 0, 0), a k of
// 1.5 gives (10, 0, 0).
inline Vector3 Lerp(Vector3 a, Vector3 b, float k) { return a + (b - a) * Clamp01(k); }
inline Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

struct Quaternion {
    // w starts at 1 so that a default quaternion means no rotation; four zeros would not be a
    // rotation at all.
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // Turns about z, then x, then y (degrees): roll, pitch, then heading.
    static Quaternion Euler(Vector3 degrees);
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotation whose forward is `forward` and whose up leans toward `up`.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    static Quaternion Slerp(Quaternion a, Quaternion b, float k);

    Vector3 EulerAngles() const;  // each within [0, 360)
    // Negating x, y and z gives the inverse only for a quaternion of unit length. Normalize first
    // if the value may have drifted.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const;

    // The right factor turns first, then the left, which is why a world rotation is the parent's
    // times the local one.
    friend Quaternion operator*(Quaternion a, Quaternion b);
    friend Vector3 operator*(Quaternion q, Vector3 v);
    // Compares components, not orientations: q and its negation turn a vector the same way yet are
    // unequal here.
    friend bool operator==(Quaternion a, Quaternion b) = default;
};

float Angle(Quaternion a, Quaternion b);  // degrees between two rotations

// Column-major 4x4 matrix acting on column vectors (m[column][row]).
struct Matrix4x4 {
    // Each inner brace is a column, not a row. The translation of a transform therefore lies in
    // m[3][0] to m[3][2].
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Matrix4x4 Orthographic(float halfHeight, float aspect, float nearZ, float farZ);

    // Takes the row first, as in written maths, and swaps the indices for storage: (0, 3) reads
    // m[3][0], the x translation.
    float& operator()(int row, int col) { return m[col][row]; }
    float operator()(int row, int col) const { return m[col][row]; }
    Vector3 MultiplyPoint(Vector3 p) const;   // with the perspective divide
    Vector3 MultiplyVector(Vector3 v) const;  // no translation
    Matrix4x4 Inverse() const;
    Matrix4x4 Transposed() const;
    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vector4 a, Vector4 b) = default;
};
Vector4 operator*(const Matrix4x4& m, Vector4 v);

struct Color {
    // Starts as opaque white, unlike the vectors, so a colour left unset shows and leaves what it
    // multiplies unchanged.
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    friend bool operator==(Color a, Color b) = default;
};

}  // namespace skid
