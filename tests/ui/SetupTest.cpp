// Set-up and tear-down of the layer, its font registry and its draw callbacks.
#include "LayerFixture.h"

#include "SpecialFiles.h"
#include "TextFiles.h"

#include "imgui.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace ui_test {
namespace {

namespace fs = std::filesystem;

class SetupTest : public LayerTest {
protected:
    // The plug-in folder's fonts, as the build installs them.
    void installFonts() {
        // The fonts folder sits beside the library's folder, not in it, which is why the relative
        // paths in the tests begin with "../fonts".
        const fs::path fonts = libraryFolder().parent_path() / "fonts";
        fs::create_directories(fonts / "open-sans");
        fs::copy_file(kOpenSansBold, fonts / "open-sans" / "OpenSans-Bold.ttf");
        fs::create_directories(fonts / "droid-sans-mono");
        fs::copy_file(kMonoFont, fonts / "droid-sans-mono" / "DroidSansMono.ttf");
    }
    fs::path writeFile(const std::string& name, const std::string& bytes) {
        const fs::path path = root().path() / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement, and
        // the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(SetupTest, InitLogsWhereImGuiKeepsItsSettings) {
    startLayer();
    const std::string ini = (libraryFolder() / "imgui.ini").string();
    EXPECT_EQ(logLines("[INFO] ImGui ini path: " + ini).size(), 1u);
    EXPECT_EQ(logLines("[INFO] ImGui initialized for X-Plane.").size(), 1u);
    EXPECT_EQ(logLines("[INFO] Font atlas built successfully.").size(), 1u);
}

TEST_F(SetupTest, FontsLoadFromRelativeAndAbsolutePathsAndBadFilesGiveNull) {
    startLayer();
    installFonts();
    // The length 6 is passed explicitly because the bytes start with a NUL; without it the string
    // would be empty. The file ends up 36 bytes long.
    const fs::path truncated = writeFile("truncated.ttf", std::string("\0\1\0\0\0\x10", 6) + std::string(30, 'x'));
    const fs::path notAFont = writeFile("not-a-font.ttf", std::string(4096, 'A'));
    std::string half;
    {
        std::ifstream in(kOpenSansRegular, std::ios::binary);
        half.assign(std::istreambuf_iterator<char>(in), {});
        half.resize(half.size() / 2);  // its table directory points past the end
    }
    const fs::path halfFont = writeFile("half.ttf", half);
    struct Case {
        std::string name, path;
        bool loads;
    } cases[] = {
        {"Bold-18", "../fonts/open-sans/OpenSans-Bold.ttf", true},
        {"Mono-16", "../fonts/droid-sans-mono/DroidSansMono.ttf", true},
        {"Absolute-20", kOpenSansBold, true},
        {"Missing", "../fonts/nowhere/Missing.ttf", false},
        {"Truncated", truncated.string(), false},
        {"NotAFont", notAFont.string(), false},
        {"Half", halfFont.string(), false},
    };
    // Good and bad files share one run, so a failed load must not spoil the loads after it or the
    // atlas built at the end.
    asPlugin([&] {
        for (const Case& c : cases) {
            ImFont* font = XPlaneImGui::LoadFont(c.name, c.path, 18.0f);
            EXPECT_EQ(font != nullptr, c.loads) << c.path;
            // For a failed load both sides are null, so this also checks that nothing was
            // registered under that name.
            EXPECT_EQ(XPlaneImGui::GetFont(c.name), font) << c.name;
            EXPECT_EQ(logLines("[INFO] Loading: " + c.path).size(), 1u) << "the path as passed";
            EXPECT_EQ(logLines("[ERROR] Failed to load font: " + c.path).size(), c.loads ? 0u : 1u);
        }
        XPlaneImGui::BuildFonts();
    });
    frame(2);  // the atlas with the new fonts renders
    EXPECT_EQ(XPlaneImGui::GetFont("NeverLoaded"), nullptr);
}

TEST_F(SetupTest, LoadingUnderATakenNameReplacesItButAFailureKeepsIt) {
    startLayer();
    asPlugin([&] {
        ImFont* first = XPlaneImGui::LoadFont("Main", kOpenSansRegular, 16.0f);
        ImFont* second = XPlaneImGui::LoadFont("Main", kOpenSansBold, 16.0f);
        // An ASSERT inside this lambda returns from the lambda only; the test body goes on after
        // it.
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(XPlaneImGui::GetFont("Main"), second);
        EXPECT_EQ(XPlaneImGui::LoadFont("Main", "/no/such/font.ttf", 16.0f), nullptr);
        EXPECT_EQ(XPlaneImGui::GetFont("Main"), second);
        const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
        // Code that took the first pointer before the name was reused may still draw with it, so
        // replacing changes the name's entry and leaves the atlas alone.
        EXPECT_NE(std::find(atlas->Fonts.begin(), atlas->Fonts.end(), first), atlas->Fonts.end())
            << "the replaced font stays in the atlas";
    });
}

TEST_F(SetupTest, FontsOfAStoppedLayerAreNotHandedOut) {
    startLayer();
    stopLayer();
    startLayer();
    // Compared with the running context's default font: a registry that outlived the stop would
    // return a pointer into the destroyed atlas instead.
    EXPECT_EQ(XPlaneImGui::GetFont("OpenSansRegular-16"), ImGui::GetIO().FontDefault)
        << "the new start's own font";
    stopLayer();
    EXPECT_EQ(XPlaneImGui::GetFont("OpenSansRegular-16"), nullptr);
}

TEST_F(SetupTest, SecondInitLogsItsPathButTheLayoutStaysWhereTheFirstKeptItWhileThatFolderLasts) {
    startLayer();
    const fs::path first = libraryFolder() / "imgui.ini";
    stopLayer();
    ASSERT_TRUE(fs::is_regular_file(first)) << "saved at shut-down";
    // Removed so that the file found at this path later can only have been written by the second
    // start.
    fs::remove(first);
    // The same library now lives elsewhere.
    const fs::path moved = root().pluginFolder("Moved") / "lin_x64" / "Moved.xpl";
    fs::create_directories(moved.parent_path());
    const xpsim::PluginId other = sim().addPlugin(moved.string(), {});
    sim().startPlugin(other);
    {
        // While this scope lives, the calls are made as the plug-in at the new path; no frame is
        // needed, since shut-down alone writes the layout.
        xpsim::PluginScope scope(sim().plugins(), other);
        XPlaneImGui::Init();
        XPlaneImGui::Shutdown();
    }
    // The log and the file differ on purpose here: the logged path belongs to the plug-in now
    // running, while the layout still goes to the first folder because that folder exists.
    EXPECT_EQ(logLines("[INFO] ImGui ini path: " + (moved.parent_path() / "imgui.ini").string()).size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(first));
    EXPECT_FALSE(fs::exists(moved.parent_path() / "imgui.ini"));

    // Once the first folder is gone, the layout is kept beside the library that runs.
    fs::remove_all(first.parent_path());
    {
        // The same start and stop again; only the missing first folder makes the layout land in
        // the other place this time.
        xpsim::PluginScope scope(sim().plugins(), other);
        XPlaneImGui::Init();
        XPlaneImGui::Shutdown();
    }
    EXPECT_TRUE(fs::is_regular_file(moved.parent_path() / "imgui.ini"));
    EXPECT_TRUE(logLines("[WARNING]").empty());
}

// The layout file is the layer's to read and write: a window comes back where the file puts
// it, and a save replaces the file whole, with nothing left beside it.
TEST_F(SetupTest, TheLayoutFileIsReadAtStartAndReplacedWholeAtShutDown) {
    const fs::path ini = libraryFolder() / "imgui.ini";
    // Written before the layer starts, so the settings are there when the layer reads them.
    std::ofstream(ini) << "[Window][Kept]\nPos=123,45\nSize=300,200\n\n[Window][Other]\nPos=1,2\nSize=50,50\n";
    startLayer();
    ImVec2 pos;
    addDraw([&] {
        // No position is set in code, so (123, 45) can only come from the file.
        ImGui::Begin("Kept");
        pos = ImGui::GetWindowPos();
        ImGui::End();
    });
    frame(2);
    EXPECT_EQ(pos.x, 123.0f);
    EXPECT_EQ(pos.y, 45.0f);
    stopLayer();
    const std::string saved = selvara_test::ReadFile(ini);
    EXPECT_NE(saved.find("[Window][Kept]\nPos=123,45\nSize=300,200\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Window][Other]"), std::string::npos) << "windows not shown this time stay";
    std::vector<std::string> names;
    // Lists the whole folder, so a temporary file left by the save would show up as a second name.
    for (const auto& entry : fs::directory_iterator(libraryFolder())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"imgui.ini"});
    EXPECT_TRUE(logLines("[WARNING]").empty());
}

// What is no layout file is neither read nor saved over, and never waited on: a FIFO would
// block the first frame until someone wrote to it.
TEST_F(SetupTest, WhatIsNoLayoutFileIsWarnedAboutOnceAndLeftAsItIs) {
    using selvara_test::SpecialFile;
    struct Case {
        const char* name;
        std::optional<SpecialFile> kind;  // none: a file far too large
    } cases[] = {{"FIFO", SpecialFile::Fifo},
                 {"link to /dev/zero", SpecialFile::LinkToDevZero},
                 {"folder", SpecialFile::Folder},
                 {"far too large", std::nullopt}};
    const fs::path ini = libraryFolder() / "imgui.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, a folder included. A link is removed itself, not its
        // target.
        fs::remove_all(ini);
        if (c.kind) {
            ASSERT_TRUE(selvara_test::MakeSpecialFile(*c.kind, ini));
        } else {
            // 2 << 20 is 2,097,152 bytes, all of them semicolons.
            std::ofstream(ini) << std::string(2 << 20, ';');
        }
        const std::string reason = c.kind ? selvara_test::DescribeSpecialFile(*c.kind) : "larger than";
        // symlink_status does not follow links, so the check after the run notices a link that was
        // replaced by a regular file.
        const fs::file_type type = fs::symlink_status(ini).type();
        std::error_code noSize;
        // The error_code overload does not throw where there is no size to give, as for a FIFO; it
        // returns the same largest value before and after, so the comparison holds for those kinds
        // too.
        const std::uintmax_t size = fs::file_size(ini, noSize);
        // The log keeps growing over the cases, so each case counts its warnings from here.
        const std::size_t warningsBefore = logLines("[WARNING]").size();
        startLayer();
        addDraw([] {
            ImGui::Begin("Moved");
            // A changing position gives ImGui new settings to save, so the run would overwrite the
            // entry if the layer did not hold back.
            ImGui::SetWindowPos(ImVec2(float(10 + ImGui::GetFrameCount()), 10.0f));  // moved every frame
            ImGui::End();
        });
        frame(3);
        stopLayer();
        EXPECT_EQ(logLines("[WARNING] ImGui settings " + ini.string() + " not read (" + reason).size(), 1u);
        EXPECT_EQ(logLines("[WARNING]").size(), warningsBefore + 1);
        EXPECT_EQ(fs::symlink_status(ini).type(), type);
        std::error_code noSizeAfter;
        EXPECT_EQ(fs::file_size(ini, noSizeAfter), size);
        EXPECT_EQ(std::distance(fs::directory_iterator(libraryFolder()), fs::directory_iterator()), 1);
    }
}

TEST_F(SetupTest, DrawCallbacksRunInOrderAndAFalseFlagSkipsOne) {
    startLayer();
    std::string order;
    bool second = false;
    addDraw([&] { order += 'a'; });
    // The flag is passed by address and looked at each frame, so setting it later brings the
    // callback back in its old place without adding it again: "ac", then "abc".
    addDraw([&] { order += 'b'; }, &second);
    addDraw([&] { order += 'c'; });
    frame();
    EXPECT_EQ(order, "ac");
    second = true;
    frame();
    EXPECT_EQ(order, "acabc");
}

TEST_F(SetupTest, RemovingACallbackTakesTheFirstWithItsIdAndUnknownIdsDoNothing) {
    startLayer();
    std::string order;
    XPlaneImGui::AddDrawCallback({[&] { order += 'a'; }, nullptr, 7});
    XPlaneImGui::AddDrawCallback({[&] { order += 'b'; }, nullptr, 7});
    XPlaneImGui::AddDrawCallback({[&] { order += 'c'; }, nullptr, 8});
    // Only the id is matched; the callable here is empty. With a and b under 7 and c under 8, the
    // first call removes a alone, and id 99 matches nothing.
    XPlaneImGui::RemoveDrawCallback({{}, nullptr, 7});
    XPlaneImGui::RemoveDrawCallback({{}, nullptr, 99});
    frame();
    EXPECT_EQ(order, "bc");
}

TEST_F(SetupTest, CallbacksAddedOrRemovedWhileRunningChangeTheNextFrame) {
    startLayer();
    std::string order;
    XPlaneImGui::DrawCallback removable{[&] { order += 'r'; }, nullptr, 50};
    XPlaneImGui::AddDrawCallback({[&] {
                                      order += 'a';
                                      // True only in the first frame, when `order` is just "a"; in
                                      // the second it already holds "ara", so the removal and the
                                      // addition happen once.
                                      if (order.size() == 1) {
                                          XPlaneImGui::RemoveDrawCallback(removable);
                                          XPlaneImGui::AddDrawCallback({[&] { order += 'n'; }, nullptr, 51});
                                      }
                                  },
                                  nullptr, 49});
    XPlaneImGui::AddDrawCallback(removable);
    frame();
    // `removable` is taken out before its turn yet still runs, and the new callback waits: a frame
    // works through the callbacks it began with. The second frame then adds "an".
    EXPECT_EQ(order, "ar");
    frame();
    EXPECT_EQ(order, "aran");
}

TEST_F(SetupTest, IdsComeFromTheCounter) {
    startLayer();
    // Read after the start and compared relatively, so the test does not depend on how many ids
    // were handed out earlier in the process.
    const int before = XPlaneImGui::DrawCallbackIdCounter;
    const auto first = addDraw([] {});
    const auto second = addDraw([] {});
    EXPECT_EQ(first.id, before);
    EXPECT_EQ(second.id, before + 1);
    EXPECT_EQ(XPlaneImGui::DrawCallbackIdCounter, before + 2);
}

}  // namespace
}  // namespace ui_test
