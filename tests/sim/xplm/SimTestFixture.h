// A fresh simulator for every test.
#pragma once

#include "xplm/Simulator.h"

#include <gtest/gtest.h>

class SimTest : public ::testing::Test {
protected:
    void SetUp() override { sim().reset(); }
    void TearDown() override { sim().reset(); }

    static xpsim::Simulator& sim() { return xpsim::Simulator::instance(); }
};
