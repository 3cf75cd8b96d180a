#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec3 vVertexLight;

uniform vec4 uColor;
uniform sampler2D uReflectionTex;
uniform vec4 uViewport;  // x, y, width, height of the target area, pixels

out vec4 fragColor;

// The reflection was drawn with this view's projection, so a point of the mirror sits at the
// same place in both pictures.
void main() {
    vec2 uv = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
    fragColor = uColor * texture(uReflectionTex, uv);
}
