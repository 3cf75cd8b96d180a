// Lights: xyz is a direction toward the light (w = 0) or a position (w = 1).

// The 32nd power by squaring: pow() costs software GL a logarithm and an exponential.
float Shine(vec3 normal, vec3 toLight, vec3 toEye) {
    float s = max(dot(normal, normalize(toLight + toEye)), 0.0);
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    return s * s * 0.25;
}

vec3 DirectionalAt(vec3 toLight, vec3 color, vec3 normal, vec3 toEye, bool specular) {
    float diffuse = max(dot(normal, toLight), 0.0);
    vec3 lit = color * diffuse;
    if (specular && diffuse > 0.0) lit += color * Shine(normal, toLight, toEye);
    return lit;
}

vec3 PointAt(vec3 light, vec3 color, float range, vec3 position, vec3 normal, vec3 toEye, bool specular) {
    vec3 toLight = light - position;
    float d = length(toLight);
    toLight /= max(d, 1e-4);
    float k = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
    return DirectionalAt(toLight, color, normal, toEye, specular) * (k * k);
}

vec3 LightAt(vec4 light, vec3 color, float range, vec3 position, vec3 normal, vec3 toEye, bool specular) {
    if (light.w > 0.5) return PointAt(light.xyz, color, range, position, normal, toEye, specular);
    return DirectionalAt(light.xyz, color, normal, toEye, specular);
}

// Colours are given as they look on screen, while light adds up in linear terms. Squaring and a
// square root stand in for the display's curve: software GL pays a logarithm and an exponential
// for every pow().
vec3 ToLinear(vec3 shown) { return shown * shown; }

// Linear light to what the screen shows: untouched up to a knee, above it highlights bend
// smoothly toward white instead of clipping, so that a bright sun or a lamp keeps its colour.
vec3 ToDisplay(vec3 linear, float exposure) {
    const float knee = 0.6;
    vec3 x = linear * exposure;
    vec3 over = max(x - knee, 0.0);
    return sqrt(min(x, vec3(knee)) + over / (1.0 + over / (1.0 - knee)));
}
