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
    // A count known when the program is built costs nothing when it is 0: software GL runs a
    // loop counted at draw time at least once, if only to find it has nothing to do.
#ifdef LIT_VERTEX_LIGHTS
    for (int i = 0; i < LIT_VERTEX_LIGHTS; ++i)
#else
    for (int i = 0; i < uVertexLightCount; ++i)
#endif
        vVertexLight += LightAt(uVertexLightPos[i], uVertexLightColor[i], uVertexLightRange[i], world.xyz, vNormal, toEye, false);
    gl_Position = uViewProj * world;
}
