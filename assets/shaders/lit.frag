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
#ifndef LIT_FINISH
#define LIT_FINISH 0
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

// A building's style number picks its storey height; CityMeshes' StoreyHeight is the same sum,
// as the mesh ends the windowed part of a side on a storey line.
float StoreyHeight(float style) { return 3.0 + 0.5 * fract(style * 0.618034); }

// The windows of a building's street side, drawn from its coordinates: u = 256 face + 1 + metres
// along the side, v = 256 (side length in half metres) + 1 + height; face = 4 style + side.
// u = -1 on plain walls, -2 on the cornice. A shop front of a few units along the ground floor,
// each with its glass, pilasters and sign band; above it a pane a bay on every storey, with
// frame, sill and sometimes a band at the floor line; each pane lit or dark by a hash of it.
// 0 wall, 1 dark glass, 2 lit glass, 3 frame, 4 stone trim, 5 sign. `look`: x the pane's
// brightness, y the style's own hash.
float Window(out vec2 look) {
    look = vec2(1.0, 0.0);
    if (vUv.x < -1.5) return 4.0;
    if (vUv.x < 0.0) return 0.0;
    float face = floor(vUv.x / 256.0), code = floor(vUv.y / 256.0), style = floor(face / 4.0);
    float along = vUv.x - face * 256.0 - 1.0, y = vUv.y - code * 256.0 - 1.0, len = code * 0.5;
    look.y = Hash(vec3(style, 3.0, 5.0));
    if (y < 4.0) {
        float width = len - 1.2, units = max(1.0, floor(width / (5.0 + 3.0 * look.y) + 0.5)), unitWidth = width / units;
        float x = along - 0.6, unit = floor(x / unitWidth), inX = x - unit * unitWidth;
        if (x < 0.0 || x > width || inX < 0.35 || inX > unitWidth - 0.35 || y > 3.8) return 0.0;
        if (y > 3.1) return 5.0;
        if (y < 0.35 || y > 3.0 || inX < 0.42 || inX > unitWidth - 0.42) return 3.0;
        look.x = 0.8 + 0.2 * Hash(vec3(face, unit, 9.0));
        return Hash(vec3(face, -1.0, unit)) < 0.65 ? 2.0 : 1.0;
    }
    float storeyHeight = StoreyHeight(style), storey = floor((y - 4.0) / storeyHeight), inY = y - 4.0 - storey * storeyHeight;
    float width = len - 1.0, bays = max(1.0, floor(width / (2.5 + 1.3 * fract(look.y * 7.31)) + 0.5)), bay = width / bays;
    float x = along - 0.5, pane = floor(x / bay), inX = abs(x - pane * bay - bay * 0.5);
    if (x < 0.0 || x > width) return 0.0;
    float paneWidth = clamp(bay * (0.5 + 0.2 * fract(look.y * 3.77)), 1.2, min(1.8, bay - 0.5));
    float paneHeight = min(storeyHeight - 1.4, 1.45 + 0.45 * fract(look.y * 5.13)), up = inY - 0.9;
    if (look.y > 0.5 && inY < 0.16) return 4.0;
    if (up < 0.0) return up > -0.12 && inX < paneWidth * 0.5 + 0.1 ? 4.0 : 0.0;
    if (inX > paneWidth * 0.5 || up > paneHeight) return 0.0;
    if (inX > paneWidth * 0.5 - 0.07 || up < 0.07 || up > paneHeight - 0.07 || (paneWidth > 1.45 && inX < 0.035)) return 3.0;
    float share = clamp(uWindows + (look.y - 0.5) * 1.6 * uWindows * (1.0 - uWindows), 0.0, 1.0);
    look.x = 0.72 + 0.28 * Hash(vec3(face, storey, pane + 17.0));
    return Hash(vec3(face, storey, pane)) < share ? 2.0 : 1.0;
}

// What a part of the facade is made of, from the wall's own colour.
vec3 FacadeAlbedo(float part, vec2 look, vec3 wall, vec3 toEye, vec3 normal) {
    if (part < 0.5) return wall;
    if (part < 1.5) {
        // Dark glass gives back some of the sky, more at a glancing look.
        float glance = 1.0 - max(dot(normal, toEye), 0.0);
        return mix(ToLinear(uDarkWindowColor.rgb), ToLinear(uFogColor), glance * glance * 0.6);
    }
    if (part < 3.5) return look.y > 0.6 ? vec3(0.7) : wall * 0.3;
    if (part < 4.5) return min(wall * 1.5 + 0.05, vec3(1.0));
    return ToLinear(mix(vec3(0.55, 0.12, 0.1), vec3(0.1, 0.3, 0.5), fract(look.y * 11.0)));
}
#endif

#if LIT_FINISH
uniform float uGloss;    // strength of the lights' sharp highlights
uniform float uReflect;  // how much of the sky the surface gives back
uniform float uMetal;    // 1: reflections take the surface's colour, as metal's do
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;

// What a mirror sees along `dir`: the sky above the horizon, the ground below it.
vec3 SkyAlong(vec3 dir) {
    if (dir.y >= 0.0) return mix(uSkyHorizon, uSkyTop, sqrt(dir.y));
    return mix(uSkyHorizon, uSkyGround, min(-dir.y * 5.0, 1.0));
}

// The 128th power by squaring: a clear coat's highlight is small and sharp.
float CoatShine(vec3 normal, vec3 toLight, vec3 toEye) {
    float s = max(dot(normal, normalize(toLight + toEye)), 0.0);
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    return s * s;
}

vec3 CoatHighlights(vec3 normal, vec3 toEye) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uPixelLightCount; ++i) {
        vec4 light = uPixelLightPos[i];
        vec3 toLight = light.xyz;
        float reach = 1.0;
        if (light.w > 0.5) {
            toLight = light.xyz - vWorldPos;
            float d = length(toLight);
            toLight /= max(d, 1e-4);
            reach = clamp(1.0 - (d * d) / (uPixelLightRange[i] * uPixelLightRange[i]), 0.0, 1.0);
        }
        if (dot(normal, toLight) <= 0.0) continue;
        vec3 shine = uPixelLightColor[i] * CoatShine(normal, toLight, toEye) * reach;
        // The sun comes first; its highlight goes with its shadow.
        if (i == 0 && light.w < 0.5) shine *= SunLight(normal);
        sum += shine;
    }
    return sum;
}

// Paint under a clear coat, glass, polished metal: the sky given back, weakly face on and fully
// at a glancing look (Schlick's curve), over the lit colour, and the lights' sharp highlights.
vec3 Finish(vec3 lit, vec3 albedo, vec3 normal, vec3 toEye) {
    float glance = 1.0 - max(dot(normal, toEye), 0.0);
    float edge = glance * glance;
    edge *= edge * glance;
    float facing = mix(0.04, 0.6, uMetal);
    float mirror = uReflect * (facing + (1.0 - facing) * edge);
    vec3 tint = mix(vec3(1.0), albedo, uMetal);
    vec3 sky = SkyAlong(reflect(-toEye, normal)) * tint;
    return mix(lit, sky, mirror) + CoatHighlights(normal, toEye) * tint * uGloss;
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
    vec3 toEye = normalize(uCameraPos - vWorldPos);
#if LIT_WINDOWS
    vec2 look;
    float window = Window(look);
    albedo.rgb = FacadeAlbedo(window, look, Surface(albedo.rgb, normal), toEye, normal);
#else
    albedo.rgb = Surface(albedo.rgb, normal);
#endif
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
#if LIT_FINISH
    color = Finish(color, albedo.rgb, normal, toEye);
#endif
    float fogged = uFogDensity * length(uCameraPos - vWorldPos);
    // Fog in the colours shown, so that far ground melts into the sky's horizon as drawn.
    color = mix(uFogColor, ToDisplay(color, uExposure), exp(-fogged * fogged));
#if LIT_WINDOWS
    // A lit window glows through dusk and haze alike.
    if (window > 1.5 && window < 2.5) color = uLitWindowColor.rgb * look.x;
#endif
    fragColor = vec4(color, albedo.a);
}
