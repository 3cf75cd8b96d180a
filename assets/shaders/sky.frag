#version 330 core
in vec2 vNdc;

uniform mat4 uInvViewProj;
uniform vec4 uColor;         // overhead
uniform vec4 uHorizonColor;
uniform vec4 uGroundColor;
uniform vec4 uSunColor;      // alpha: strength of the sun disc
uniform vec3 uSunDir;        // toward the sun
uniform float uSunSize;      // radians
uniform float uStars;        // 0 to 1

out vec4 fragColor;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    vec4 nearPoint = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 color;
    if (dir.y >= 0.0)
        color = mix(uHorizonColor.rgb, uColor.rgb, pow(dir.y, 0.6));
    else
        color = mix(uHorizonColor.rgb, uGroundColor.rgb, pow(min(-dir.y * 3.0, 1.0), 0.5));
    float toSun = dot(dir, normalize(uSunDir));
    float disc = smoothstep(cos(uSunSize), cos(uSunSize * 0.7), toSun);
    float glow = pow(max(toSun, 0.0), 24.0) * 0.35;
    color += uSunColor.rgb * uSunColor.a * (disc + glow);
    if (uStars > 0.0 && dir.y > 0.05) {
        // Cells about a pixel across at 1280 x 720; a few of them hold a star of its own brightness.
        vec3 cell = floor(dir * 520.0);
        float h = Hash(cell);
        float star = step(0.9985, h) * (0.4 + 0.6 * Hash(cell + 17.0));
        color += vec3(star * uStars * smoothstep(0.05, 0.3, dir.y));
    }
    fragColor = vec4(color, 1.0);
}
