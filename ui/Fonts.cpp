// The font registry: fonts by name, loaded from TTF files into ImGui's atlas.
#include "FontFile.h"
#include "LayerState.h"
#include "Renderer.h"

#include "log/Log.h"

#include "imgui.h"
#include "imgui_internal.h"

#include <filesystem>

namespace XPlaneImGui {

namespace {

std::filesystem::path ResolveFontPath(const std::string& path) {
    const std::filesystem::path given(path);
    return given.has_root_directory() ? given : LibraryFolder() / given;
}

// The file's bytes in memory the atlas may own, or null when the file cannot be read
// or is no usable font.
void* ReadFontFile(const std::filesystem::path& path, std::size_t& size) {
    size = 0;
    void* data = ImFileLoadToMemory(path.string().c_str(), "rb", &size, 0);
    if (data != nullptr && !IsUsableFontData(static_cast<const unsigned char*>(data), size)) {
        IM_FREE(data);
        data = nullptr;
    }
    return data;
}

}  // namespace

ImFont* LoadFont(const std::string& name, const std::string& path, float sizePixels) {
    LogInfo("Loading: " + path);
    auto& state = State();
    state.fontRequests.push_back({name, path, sizePixels});

    const std::filesystem::path resolved = ResolveFontPath(path);
    std::size_t size = 0;
    ImFont* font = nullptr;
    if (void* data = ReadFontFile(resolved, size)) {
        ImFontConfig config;
        config.Flags |= ImFontFlags_NoLoadError;
        ImFormatString(config.Name, IM_ARRAYSIZE(config.Name), "%s", resolved.filename().string().c_str());
        // The atlas owns the data from here on, also when it refuses the font.
        font = ImGui::GetIO().Fonts->AddFontFromMemoryTTF(data, static_cast<int>(size), sizePixels, &config);
    }
    if (font == nullptr) {
        LogError("Failed to load font: " + path);
        return nullptr;
    }
    state.fonts[name] = font;
    return font;
}

void BuildFonts() {
    ImFontAtlasBuildMain(ImGui::GetIO().Fonts);
    RecreateRendererObjects();
    LogInfo("Font atlas built successfully.");
}

ImFont* GetFont(const std::string& name) {
    const auto& fonts = State().fonts;
    const auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second;
}

void MergeCompressedFont(const void* compressedData, int compressedSize, const ImWchar* glyphRanges,
                         float sizePixels, float advanceFactor) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->AddFontDefault();
    ImFontConfig config;
    config.MergeMode = true;
    config.PixelSnapH = true;
    config.GlyphMinAdvanceX = sizePixels * advanceFactor;
    atlas->AddFontFromMemoryCompressedTTF(compressedData, compressedSize, sizePixels, &config, glyphRanges);
}

}  // namespace XPlaneImGui
