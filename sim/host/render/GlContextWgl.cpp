/*
 * Brings up a core OpenGL context through WGL on a window that stays hidden, and takes it down
 * again. The steps build on each other: window, device context, pixel format, a throwaway context,
 * the real context, then the GL function pointers. The members record what exists so far, so after
 * a failure at any step release frees just that much, in reverse order.
 */
#include "GlContext.h"

#include "GlFunctions.h"

#include <cstdio>
#include <stdexcept>

namespace xpsim {
namespace {

constexpr wchar_t kWindowClass[] = L"xpsim OpenGL";

// From WGL_ARB_create_context and WGL_ARB_create_context_profile.
constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextProfileMask = 0x9126;
constexpr int kContextCoreProfileBit = 0x0001;
using CreateContextAttribsFn = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

[[noreturn]] void Fail(const std::string& step) {
    char code[16];
    // GetLastError holds the calling thread's latest code, so it is read before the message is
    // built.
    std::snprintf(code, sizeof code, "%lu", static_cast<unsigned long>(GetLastError()));
    throw std::runtime_error("OpenGL context: " + step + " failed (error " + code + ")");
}

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// The context made current on the device context, or a failure; a context that cannot be
// made current is deleted again.
void MakeCurrent(HDC dc, HGLRC context, const std::string& what) {
    if (wglMakeCurrent(dc, context) != FALSE) return;
    wglDeleteContext(context);
    Fail("wglMakeCurrent (" + what + ")");
}

}  // namespace

void GlContext::create() {
    WNDCLASSW windowClass{};
    // CS_OWNDC gives the window one device context for life, which keeps its pixel format and
    // stays valid for the GL context.
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = Instance();
    windowClass.lpszClassName = kWindowClass;
    // release leaves the class registered, so a second GlContext in the process finds it there and
    // carries on.
    if (RegisterClassW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) Fail("RegisterClass");
    // Never shown: the windows draw into framebuffers of their own.
    HWND window = CreateWindowExW(0, kWindowClass, L"xpsim", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                                  Instance(), nullptr);
    if (window == nullptr) Fail("CreateWindowEx (is there a display?)");
    window_ = window;
    HDC dc = GetDC(window);
    if (dc == nullptr) Fail("GetDC");
    display_ = dc;

    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cAlphaBits = 8;
    const int chosen = ChoosePixelFormat(dc, &format);
    if (chosen == 0) Fail("ChoosePixelFormat");
    // A window's pixel format can be set only once, and wglCreateContext needs it set.
    if (SetPixelFormat(dc, chosen, &format) == FALSE) Fail("SetPixelFormat");

    // A 3.3 core context, as on Linux, needs the function a first, plain context offers.
    HGLRC plain = wglCreateContext(dc);
    if (plain == nullptr) Fail("wglCreateContext");
    MakeCurrent(dc, plain, "first context");
    // wglGetProcAddress answers only while a context is current, hence the plain one is made
    // current first.
    const auto createContext =
        reinterpret_cast<CreateContextAttribsFn>(reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
    const int attributes[] = {kContextMajorVersion, 3, kContextMinorVersion, 3, kContextProfileMask,
                              kContextCoreProfileBit, 0};
    HGLRC core = createContext != nullptr ? createContext(dc, nullptr, attributes) : nullptr;
    // The plain context goes before the result is checked, so it is freed on failure too.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(plain);
    if (core == nullptr) Fail("wglCreateContextAttribsARB (OpenGL 3.3 core)");
    MakeCurrent(dc, core, "OpenGL 3.3 core");
    // Stored only now because MakeCurrent deletes a context it cannot use; stored earlier, release
    // would delete it a second time.
    context_ = core;
    LoadGlFunctions();
}

void GlContext::release() {
    if (context_ != nullptr) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(static_cast<HGLRC>(context_));
    }
    // The device context is handed back while its window still exists.
    if (display_ != nullptr) ReleaseDC(static_cast<HWND>(window_), static_cast<HDC>(display_));
    if (window_ != nullptr) DestroyWindow(static_cast<HWND>(window_));
    display_ = context_ = window_ = nullptr;
}

}  // namespace xpsim
