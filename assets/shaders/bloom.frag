#version 330 core
in vec2 vUv;

uniform sampler2D uSource;
uniform vec2 uStep;         // one source texel along the blur, in texture coordinates
uniform float uThreshold;   // brightness below which nothing glows; 0 on the passes after the first

out vec4 fragColor;

// Five filtered taps, each between two texels, give a nine-texel Gaussian along one axis.
void main() {
    vec3 sum = texture(uSource, vUv).rgb * 0.227;
    sum += (texture(uSource, vUv + uStep * 1.385).rgb + texture(uSource, vUv - uStep * 1.385).rgb) * 0.316;
    sum += (texture(uSource, vUv + uStep * 3.231).rgb + texture(uSource, vUv - uStep * 3.231).rgb) * 0.070;
    if (uThreshold > 0.0) {
        float bright = max(max(sum.r, sum.g), sum.b);
        sum *= max(bright - uThreshold, 0.0) / max(bright * (1.0 - uThreshold), 1e-4);
    }
    fragColor = vec4(sum, 1.0);
}
