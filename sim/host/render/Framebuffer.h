// An offscreen OpenGL framebuffer with an RGBA8 colour buffer, on the current context.
#pragma once

#include "Image.h"

namespace xpsim {

class Framebuffer {
public:
    // Throws std::runtime_error when the framebuffer is incomplete.
    Framebuffer(int width, int height);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Binds it for drawing and reading, with the viewport over all of it.
    void bind() const;
    void clear(Pixel colour) const;
    // Covers all of it with the picture (top row first, of the framebuffer's size), and
    // leaves it bound for drawing.
    void draw(const Image& picture) const;
    // The pixels, top row first.
    Image read() const;

private:
    int width_;
    int height_;
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
};

}  // namespace xpsim
