#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uNormalMatrix;
uniform vec3 uCameraPos;
uniform int uVertexLightCount;
uniform vec4 uVertexLightPos[4];
uniform vec3 uVertexLightColor[4];
uniform float uVertexLightRange[4];

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec3 vVertexLight;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = normalize(mat3(uNormalMatrix) * aNormal);
    vUv = aUv;
    vec3 toEye = normalize(uCameraPos - world.xyz);
    vVertexLight = vec3(0.0);
    for (int i = 0; i < uVertexLightCount; ++i)
        vVertexLight += LightAt(uVertexLightPos[i], uVertexLightColor[i], uVertexLightRange[i], world.xyz, vNormal, toEye, false);
    gl_Position = uViewProj * world;
}
