/*
 * Holds the GLSL ES 3.00 sources of the view's programs as string constants. The scene pair works
 * in 3D with vertex colours. The screen vertex shader passes clip-space corners through and feeds
 * either screen fragment shader, so its vDisplay output must keep matching both.
 */
#include "host/render/view_shaders.h"

namespace korax::host {

// The #version directive must open the source, so nothing, not even a line break, may come between
// the parenthesis and it.
const char* const kSceneVertexShader = R"(#version 300 es
uniform mat4 uViewProjection;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The cut is half an 8-bit step: alpha 1/255 stays, anything below 0.5/255 writes neither colour
// nor depth.
const char* const kSceneFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
    vec4 color = texture(uTexture, vUv) * vColor;
    if (color.a < 0.5 / 255.0) discard;
    outColor = color;
}
)";

const char* const kScreenVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aDisplay;
out vec2 vDisplay;
void main() {
    vDisplay = aDisplay;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// The range test comes before the flip, which then only mirrors rows: v 0.25 reads 0.75. Opacity
// scales all four channels because colours are premultiplied.
const char* const kScreenFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
uniform mat4 uTextureMatrix;
uniform float uOpacity;
uniform bool uBottomUp;
in vec2 vDisplay;
out vec4 outColor;
void main() {
    vec2 uv = (uTextureMatrix * vec4(vDisplay, 0.0, 1.0)).xy;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) discard;
    if (uBottomUp) uv.y = 1.0 - uv.y;
    vec4 color = texture(uTexture, uv) * uOpacity;
    if (color.a < 0.5 / 255.0) discard;
    outColor = color;
}
)";

const char* const kScreenBatchFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
in vec2 vDisplay;
out vec4 outColor;
void main() {
    vec4 color = texture(uTexture, vDisplay);
    if (color.a < 0.5 / 255.0) discard;
    outColor = color;
}
)";

}  // namespace korax::host
