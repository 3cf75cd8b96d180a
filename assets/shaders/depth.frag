#version 330 core
// Depth only: the sun's shadow picture.
void main() {}
