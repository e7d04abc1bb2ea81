// ImGui's OpenGL 3 renderer, guarded: without a current GL context it cannot start, and
// the layer then stays inert instead of crashing the simulator in the backend.
#pragma once

namespace XPlaneImGui {

// Starts the renderer with GLSL "#version 330"; false (and an error line) when it fails.
bool InitRenderer();
void ShutdownRenderer();
// Makes the renderer's GL objects and font texture anew from the current atlas.
void RecreateRendererObjects();

}  // namespace XPlaneImGui
