#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec3 vVertexLight;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasMainTex;            // 0: plain colour, no look-up
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uPixelLightCount;
uniform vec4 uPixelLightPos[8];
uniform vec3 uPixelLightColor[8];
uniform float uPixelLightRange[8];
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;      // 0: the sun casts no shadow
uniform vec4 uShadowSphere;         // xyz centre, w radius of the shadowed area
uniform float uShadowNormalOffset;  // units, against self-shadowing
uniform float uGridSize;            // world units between painted lines; 0: none
uniform vec4 uGridColor;            // alpha: how strongly the lines show
uniform float uDetail;              // grain that breaks up flat surfaces, 0 to 1
uniform sampler2D uGrain;           // tiling grain, 32 units a side
uniform float uWindows;             // share of a building's panes that are lit
uniform vec4 uLitWindowColor;
uniform vec4 uDarkWindowColor;
uniform float uExposure;            // of the tone curve; the scene's look

out vec4 fragColor;

// A material's program leaves out what it does not use: software GL runs every line of a
// shader, whatever its uniforms say. Unset, everything is in.
#ifndef LIT_MAIN_TEX
#define LIT_MAIN_TEX 1
#endif
#ifndef LIT_DETAIL
#define LIT_DETAIL 1
#endif
#ifndef LIT_GRID
#define LIT_GRID 1
#endif
#ifndef LIT_SHADOW
#define LIT_SHADOW 1
#endif
#ifndef LIT_WINDOWS
#define LIT_WINDOWS 0
#endif

// 1 in full sun, down to 1 - strength in shadow; fades out toward the edge of the shadowed area.
float SunLight(vec3 normal) {
#if !LIT_SHADOW
    return 1.0;
#else
    if (uShadowStrength <= 0.0) return 1.0;
    vec4 p = uShadowMatrix * vec4(vWorldPos + normal * uShadowNormalOffset, 1.0);
    vec3 uvz = p.xyz / p.w;
    if (any(lessThan(uvz, vec3(0.0))) || any(greaterThan(uvz, vec3(1.0)))) return 1.0;
    // Two filtered look-ups half a texel out along a diagonal: each blends four texels' tests,
    // together they soften an edge over about two texels in every direction at half the cost
    // of four.
    vec2 h = 0.5 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.5 * (texture(uShadowMap, vec3(uvz.xy - h, uvz.z)) + texture(uShadowMap, vec3(uvz.xy + h, uvz.z)));
    float fade = smoothstep(0.7, 1.0, length(vWorldPos - uShadowSphere.xyz) / uShadowSphere.w);
    return mix(1.0, lit, uShadowStrength * (1.0 - fade));
#endif
}

// World coordinates across the surface, so that grain and lines keep their size at any scale.
vec2 SurfaceCoords(vec3 n) {
    vec3 a = abs(n);
    if (a.y >= a.x && a.y >= a.z) return vWorldPos.xz;
    return a.x >= a.z ? vWorldPos.zy : vWorldPos.xy;
}

vec3 Surface(vec3 albedo, vec3 normal) {
#if LIT_DETAIL || LIT_GRID
    vec2 p = SurfaceCoords(normal);
#endif
#if LIT_DETAIL
    if (uDetail > 0.0) albedo *= 1.0 + uDetail * (texture(uGrain, p / 32.0).r - 0.5) * 1.4;
#endif
#if LIT_GRID
    if (uGridSize > 0.0) {
        vec2 cell = p / uGridSize;
        vec2 edge = abs(fract(cell - 0.5) - 0.5) / max(fwidth(cell), vec2(1e-4));
        float line = 1.0 - clamp(min(edge.x, edge.y) - 0.5, 0.0, 1.0);
        albedo = mix(albedo, ToLinear(uGridColor.rgb), line * uGridColor.a);
    }
#endif
    return albedo;
}

#if LIT_WINDOWS
float Hash(vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}

// The windows of a building's street side, drawn from its coordinates: u = 256 face + 1 + metres
// along the side, v = 256 (side length in half metres) + 1 + height; u < 0 on plain walls. A
// shop front along the ground floor, above it rows of panes between piers, each lit or dark by
// a hash of the pane. 0: wall, 1: dark glass, 2: lit glass.
float Window() {
    if (vUv.x < 0.0) return 0.0;
    float face = floor(vUv.x / 256.0), code = floor(vUv.y / 256.0);
    float along = vUv.x - face * 256.0 - 1.0, y = vUv.y - code * 256.0 - 1.0, len = code * 0.5;
    if (y < 4.0) {
        bool shop = y > 0.5 && y < 3.2 && along > 0.6 && along < len - 0.6;
        return shop ? (Hash(vec3(face, -1.0, 0.0)) < 0.6 ? 2.0 : 1.0) : 0.0;
    }
    float panes = max(1.0, floor(len / 5.0)), step = len / panes;
    float storey = floor((y - 4.9) / 3.5), pane = floor(along / step);
    float inY = y - 4.9 - storey * 3.5, inX = along - pane * step;
    if (inY > 1.7 || inX < 0.5 || inX > step - 0.5) return 0.0;
    return Hash(vec3(face, storey, pane)) < uWindows ? 2.0 : 1.0;
}
#endif

void main() {
    vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
#if LIT_MAIN_TEX
    vec4 albedo = uHasMainTex == 1 ? uColor * texture(uMainTex, vUv) : uColor;
#else
    vec4 albedo = uColor;
#endif
    albedo.rgb = ToLinear(albedo.rgb);
#if LIT_WINDOWS
    float window = Window();
    albedo = window > 0.0 ? vec4(ToLinear(uDarkWindowColor.rgb), uDarkWindowColor.a) : vec4(Surface(albedo.rgb, normal), albedo.a);
#else
    albedo.rgb = Surface(albedo.rgb, normal);
#endif
    vec3 toEye = normalize(uCameraPos - vWorldPos);
    vec3 light = uAmbient + vVertexLight;
#ifdef LIT_DIRECTIONAL
    // Known when the program is built: the brightest sun first, the other suns, then points.
#if LIT_DIRECTIONAL > 0
    // Only a surface facing the sun looks its shadow up: software GL skips a branch that no
    // pixel of a block takes.
    vec3 sun = DirectionalAt(uPixelLightPos[0].xyz, uPixelLightColor[0], normal, toEye, true);
    if (dot(normal, uPixelLightPos[0].xyz) > 0.0) sun *= SunLight(normal);
    light += sun;
#endif
    for (int i = 1; i < LIT_DIRECTIONAL; ++i) light += DirectionalAt(uPixelLightPos[i].xyz, uPixelLightColor[i], normal, toEye, true);
    for (int i = LIT_DIRECTIONAL; i < LIT_DIRECTIONAL + LIT_POINTS; ++i)
        light += PointAt(uPixelLightPos[i].xyz, uPixelLightColor[i], uPixelLightRange[i], vWorldPos, normal, toEye, true);
#else
    for (int i = 0; i < uPixelLightCount; ++i) {
        vec3 lit = LightAt(uPixelLightPos[i], uPixelLightColor[i], uPixelLightRange[i], vWorldPos, normal, toEye, true);
        // The brightest sun comes first; it alone casts shadows.
        if (i == 0 && uPixelLightPos[0].w < 0.5) lit *= SunLight(normal);
        light += lit;
    }
#endif
    vec3 color = albedo.rgb * light;
    float fogged = uFogDensity * length(uCameraPos - vWorldPos);
    // Fog in the colours shown, so that far ground melts into the sky's horizon as drawn.
    color = mix(uFogColor, ToDisplay(color, uExposure), exp(-fogged * fogged));
#if LIT_WINDOWS
    // A lit window glows through dusk and haze alike.
    if (window > 1.5) color = uLitWindowColor.rgb;
#endif
    fragColor = vec4(color, albedo.a);
}
