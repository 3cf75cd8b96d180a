#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec3 vVertexLight;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uPixelLightCount;
uniform vec4 uPixelLightPos[8];
uniform vec3 uPixelLightColor[8];
uniform float uPixelLightRange[8];
uniform vec3 uFogColor;
uniform float uFogDensity;

out vec4 fragColor;

void main() {
    vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec4 albedo = uColor * texture(uMainTex, vUv);
    vec3 toEye = normalize(uCameraPos - vWorldPos);
    vec3 light = uAmbient + vVertexLight;
    for (int i = 0; i < uPixelLightCount; ++i)
        light += LightAt(uPixelLightPos[i], uPixelLightColor[i], uPixelLightRange[i], vWorldPos, normal, toEye, true);
    vec3 color = albedo.rgb * light;
    float fogged = uFogDensity * length(uCameraPos - vWorldPos);
    color = mix(uFogColor, color, exp(-fogged * fogged));
    fragColor = vec4(color, albedo.a);
}
