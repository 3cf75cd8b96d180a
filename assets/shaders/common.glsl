// Lights: xyz is a direction toward the light (w = 0) or a position (w = 1).
vec3 LightAt(vec4 light, vec3 color, float range, vec3 position, vec3 normal, vec3 toEye, bool specular) {
    vec3 toLight = light.xyz;
    float fade = 1.0;
    if (light.w > 0.5) {
        toLight = light.xyz - position;
        float d = length(toLight);
        toLight /= max(d, 1e-4);
        float k = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
        fade = k * k;
    }
    float diffuse = max(dot(normal, toLight), 0.0);
    vec3 lit = color * diffuse * fade;
    if (specular && diffuse > 0.0) {
        vec3 halfway = normalize(toLight + toEye);
        lit += color * pow(max(dot(normal, halfway), 0.0), 32.0) * 0.25 * fade;
    }
    return lit;
}
