#version 330 core
in vec4 vColor;
in vec2 vUv;

uniform vec4 uColor;
uniform int uRound;  // 1: a soft round puff within each quad (smoke, flames)

out vec4 fragColor;

void main() {
    vec4 color = vColor * uColor;
    if (uRound == 1) {
        // Densest at the middle and thinning to nothing at the rim, so that puffs run together.
        vec2 d = vUv * 2.0 - 1.0;
        float fall = max(1.0 - dot(d, d), 0.0);
        color.a *= fall * fall;
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
