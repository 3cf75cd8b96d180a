#version 330 core
in vec4 vColor;
in vec2 vUv;

uniform vec4 uColor;
uniform int uRound;  // 1: a soft disc within each quad (smoke)

out vec4 fragColor;

void main() {
    vec4 color = vColor * uColor;
    if (uRound == 1) {
        float r = length(vUv * 2.0 - 1.0);
        color.a *= 1.0 - smoothstep(0.35, 1.0, r);
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
