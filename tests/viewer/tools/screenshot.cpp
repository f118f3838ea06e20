// viewer-screenshot DISPLAY OUT.png [X Y WIDTH HEIGHT]: the screen of an X display (or that part
// of it) as a PNG file, for the demo and for people looking at what the viewer's tests saw.

#include <cstdlib>
#include <iostream>

#include "host/host_error.h"
#include "tests/viewer/x_server.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 7) {
        std::cerr << "usage: viewer-screenshot DISPLAY OUT.png [X Y WIDTH HEIGHT]\n";
        return 2;
    }
    int part[4] = {0, 0, 1920, 1080};
    for (int i = 0; argc == 7 && i < 4; ++i) part[i] = std::atoi(argv[3 + i]);
    const auto frame = korax::test::Screenshot(argv[1], part[0], part[1], part[2], part[3]);
    if (!frame) {
        std::cerr << "viewer-screenshot: cannot read the display " << argv[1] << "\n";
        return 1;
    }
    try {
        korax::host::SaveFramePng(*frame, argv[2]);
    } catch (const korax::host::HostError& error) {
        std::cerr << "viewer-screenshot: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
