#pragma once
// A fresh in-process simulator with one plug-in, installed at
// <root>/Resources/plugins/Selvara/lin_x64/Selvara.xpl, as which the test's calls are made.
#include "log/Log.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "xplm/Simulator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class InProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim().reset();
        sim().setRoot(root_.path());
        plugin_ = sim().addPlugin((pluginFolder() / "lin_x64" / "Selvara.xpl").string(), {});
        std::filesystem::create_directories(pluginFolder() / "lin_x64");
        sim().startPlugin(plugin_);
        sim().enablePlugin(plugin_);
        scope_ = std::make_unique<xpsim::PluginScope>(sim().plugins(), plugin_);
    }
    void TearDown() override
    {
        scope_.reset();
        sim().reset();
    }

    static xpsim::Simulator& sim() { return xpsim::Simulator::instance(); }
    std::filesystem::path pluginFolder() const { return root_.pluginFolder(); }
    // What reached the simulator's Log.txt.
    static std::string xplaneLog() { return sim().log(); }

    selvara_test::TempXPlaneRoot root_{"inprocess"};
    xpsim::PluginId plugin_ = xpsim::kNoPluginId;
    std::unique_ptr<xpsim::PluginScope> scope_;
};

// The same with the plug-in's logger running.
class LoggedInProcessTest : public InProcessTest {
protected:
    void SetUp() override
    {
        InProcessTest::SetUp();
        InitLogging("Selvara");
    }
    void TearDown() override
    {
        ShutdownLogging();
        InProcessTest::TearDown();
    }
    // The warning lines that reached Log.txt.
    static std::vector<std::string> Warnings() { return selvara_test::LinesContaining(xplaneLog(), "] [WARNING] "); }
};
