// Screenshots as PNG files: what the writer puts down, libpng reads back pixel for pixel.
#include "render/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct PictureCase {
    // Serves as both the test name suffix and part of the file name, so it must be unique and use
    // only letters, digits and underscores.
    const char* name;
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PictureCase.
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class PngFileTest : public ::testing::TestWithParam<PictureCase> {
protected:
    void TearDown() override { fs::remove(file); }

    // The case name keeps cases that run in parallel from overwriting each other's file.
    fs::path file = fs::temp_directory_path() / ("xpsim-png-" + std::string(GetParam().name) + ".png");
};

// Every channel runs up and down, so that the left-neighbour differences wrap both ways.
xpsim::Image Pattern(int width, int height)
{
    // The casts keep the low eight bits: in row 0 the first channel goes from 222 at x = 6 to 259,
    // stored as 3, at x = 7.
    xpsim::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.set(x, y,
                      {static_cast<std::uint8_t>(x * 37 + y), static_cast<std::uint8_t>(255 - x * 11),
                       static_cast<std::uint8_t>((x * y) % 256), static_cast<std::uint8_t>(x % 2 == 0 ? 255 : x)});
    return image;
}

TEST_P(PngFileTest, ReadsBackAsWritten)
{
    const xpsim::Image written = Pattern(GetParam().width, GetParam().height);
    xpsim::WritePng(file, written);
    const xpsim::Image read = xpsim::ReadPng(file);
    // The sizes must match before the loops, which take their bounds from one image and index
    // both.
    ASSERT_EQ(read.width(), written.width());
    ASSERT_EQ(read.height(), written.height());
    for (int y = 0; y < read.height(); ++y)
        for (int x = 0; x < read.width(); ++x) ASSERT_EQ(read.at(x, y), written.at(x, y)) << x << ", " << y;
}

// The 300-pixel row is wide enough for the channels to wrap; the single column has no left
// neighbours at all.
INSTANTIATE_TEST_SUITE_P(Pictures, PngFileTest,
                         ::testing::Values(PictureCase{"one_pixel", 1, 1}, PictureCase{"one_row", 300, 1},
                                           PictureCase{"one_column", 1, 70}, PictureCase{"desktop", 1920, 1080}),
                         [](const ::testing::TestParamInfo<PictureCase>& test) { return std::string(test.param.name); });

TEST(PngFile, RefusesAnEmptyPictureAndAnUnwritableFile)
{
    // The second call passes a valid picture, so only the missing folder can make it throw.
    EXPECT_THROW(xpsim::WritePng(fs::temp_directory_path() / "xpsim-empty.png", xpsim::Image()), std::runtime_error);
    EXPECT_THROW(xpsim::WritePng(fs::temp_directory_path() / "no-such-folder" / "a.png", Pattern(2, 2)),
                 std::runtime_error);
}

}  // namespace
