#pragma once
// The view's shader programs. All work on premultiplied colours.
//
// Scene: eye-relative positions through one view-projection matrix, a texture times the vertex
// colour; fully transparent fragments are dropped so that they do not hide what lies behind.
// Screen: a rectangle in clip space whose display coordinates (u from the left, v from the top)
// go through the object's texture matrix; points that land outside the picture show nothing.
// Screen batch: many pictures in one draw, each a rectangle whose coordinates are its place in an
// atlas page (the screen vertex shader with a fragment shader that samples them as they come).

namespace korax::host {

extern const char* const kSceneVertexShader;
extern const char* const kSceneFragmentShader;
extern const char* const kScreenVertexShader;
extern const char* const kScreenFragmentShader;
extern const char* const kScreenBatchFragmentShader;

}  // namespace korax::host
