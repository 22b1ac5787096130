#include "tools/view/FrameCapture.h"

#include <GL/gl.h>

#include <cstring>

void readDrawnFrame(int width, int height, Picture& picture) {
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(stride * static_cast<std::size_t>(height) * 2);
    unsigned char* upsideDown = picture.rgb.data() + stride * static_cast<std::size_t>(height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, upsideDown);
    // OpenGL's rows start at the bottom.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.rgb.data() + stride * static_cast<std::size_t>(y),
                    upsideDown + stride * static_cast<std::size_t>(height - 1 - y), stride);
    picture.rgb.resize(stride * static_cast<std::size_t>(height));
}
