#include "Renderer.h"

#include "log/Log.h"

#include "imgui_impl_opengl3.h"
#include "imgui_impl_opengl3_loader.h"

// ImGui's backend loads its OpenGL functions with this; it is not static so that callers
// may load them first.
bool ImGui_ImplOpenGL3_InitLoader();

namespace XPlaneImGui {

namespace {

bool Ready = false;

// The backend trusts a current context: without one it reads a null GL_VERSION and
// crashes. It only fails by itself while its loader has never run, since the loader keeps
// its function pointers after a start without a context; so every start asks OpenGL.
bool ContextIsCurrent() {
    return ImGui_ImplOpenGL3_InitLoader() && glGetString != nullptr && glGetString(GL_VERSION) != nullptr;
}

}  // namespace

bool InitRenderer() {
    Ready = ContextIsCurrent() && ImGui_ImplOpenGL3_Init("#version 330");
    if (!Ready) LogError("ImGui OpenGL 3 renderer failed to start (no current OpenGL context?); windows stay hidden.");
    return Ready;
}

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
