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
