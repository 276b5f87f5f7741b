#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

// One colour channel of a pixel, scaled to 0..255 whatever its mask.
unsigned long Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long top = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / top;
}

} // namespace

// Prints the colour "r,g,b" of screen pixels, one line for each "X,Y"
// argument, read straight from the X server (a script that checks what a
// window shows many times a second cannot start a GUI program each time).
//
//   voq-x-pixels X,Y [X,Y ...]
int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: voq-x-pixels X,Y [X,Y ...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "voq-x-pixels: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        int x = 0, y = 0;
        XImage *image = nullptr;
        if (std::sscanf(argv[i], "%d,%d", &x, &y) == 2 && x >= 0 && y >= 0)
            image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            std::printf("?\n");
            status = 1;
            continue;
        }
        const unsigned long pixel = XGetPixel(image, 0, 0);
        std::printf("%lu,%lu,%lu\n", Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                    Channel(pixel, image->blue_mask));
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return status;
}
