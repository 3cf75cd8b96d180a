#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec3 vVertexLight;

uniform vec4 uColor;
uniform sampler2D uMainTex;

out vec4 fragColor;

void main() {
    fragColor = uColor * texture(uMainTex, vUv);
}
