#version 330 core
in vec2 vUv;

uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomStrength;

out vec4 fragColor;

// The glow is added on top and rolled off, so that a lamp in a lit window does not clip flat.
void main() {
    vec3 scene = texture(uScene, vUv).rgb;
    vec3 glow = texture(uBloom, vUv).rgb * uBloomStrength;
    fragColor = vec4(scene + glow * (1.0 - scene * 0.5), 1.0);
}
