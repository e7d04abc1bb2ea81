#include "Renderer.h"

#include "log/Log.h"

#include "imgui_impl_opengl3.h"

namespace XPlaneImGui {

namespace {
bool Ready = false;
}

bool InitRenderer() {
    Ready = ImGui_ImplOpenGL3_Init("#version 330");
    if (!Ready) LogError("ImGui OpenGL 3 renderer failed to start (no current OpenGL context?); windows stay hidden.");
    return Ready;
}

bool RendererReady() { return Ready; }

void ShutdownRenderer() {
    if (Ready) ImGui_ImplOpenGL3_Shutdown();
    Ready = false;
}

void RecreateRendererObjects() {
    if (!Ready) return;
    ImGui_ImplOpenGL3_DestroyDeviceObjects();
    ImGui_ImplOpenGL3_CreateDeviceObjects();
}

}  // namespace XPlaneImGui
