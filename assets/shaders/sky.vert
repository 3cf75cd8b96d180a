#version 330 core
out vec2 vNdc;

// One triangle that covers the screen, on the far plane: it shows only where nothing was drawn.
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = corner * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
