/*
 * Keeps an offscreen colour target in two GL objects and moves pixels in and out of it. The
 * constructor makes both and throws if the pair is unusable; clear and draw write into it, and
 * read copies it back into an Image. GL counts rows from the bottom and Image from the top, so
 * draw and read each flip once and a drawn picture reads back upright. The GL calls need the same
 * context current throughout, the destructor's included, and earlier bindings are not restored.
 */
#include "Framebuffer.h"

#include "GlFunctions.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace xpsim {

Framebuffer::Framebuffer(int width, int height) : width_(width), height_(height) {
    if (width < 1 || height < 1) throw std::runtime_error("a framebuffer needs a size of at least 1x1");
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // A constructor that throws gets no destructor call, so both objects are deleted by hand.
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
        throw std::runtime_error("offscreen framebuffer " + std::to_string(width) + "x" + std::to_string(height) +
                                 " is incomplete (status " + std::to_string(status) + ")");
    }
}

Framebuffer::~Framebuffer() {
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
}

void Framebuffer::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void Framebuffer::clear(Pixel c) const {
    bind();
    // glClear obeys the scissor box, so one left enabled would keep part of the old picture.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Framebuffer::draw(const Image& picture) const {
    // A picture of another size is skipped with no error and no change of binding.
    if (picture.width() != width_ || picture.height() != height_) return;
    GLuint texture = 0, source = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glDisable(GL_SCISSOR_TEST);
    // The picture's first row is the top, GL's the bottom: flip while copying.
    glBlitFramebuffer(0, 0, width_, height_, 0, height_, width_, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glDeleteFramebuffers(1, &source);
    glDeleteTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    bind();
}

Image Framebuffer::read() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Image upsideDown(width_, height_);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    Image image(width_, height_);
    for (int y = 0; y < height_; ++y) {
        // With height 4, row 0 comes from GL row 3 and row 3 from GL row 0.
        const std::uint8_t* from = upsideDown.row(height_ - 1 - y);
        std::copy(from, from + image.stride(), image.row(y));
    }
    return image;
}

}  // namespace xpsim
