// viewer-screenshot DISPLAY OUT.png: the whole screen of an X display as a PNG file, for the demo
// and for people looking at what the viewer's tests saw.

#include <iostream>

#include "host/host_error.h"
#include "tests/viewer/x_server.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: viewer-screenshot DISPLAY OUT.png\n";
        return 2;
    }
    const auto frame = korax::test::Screenshot(argv[1], 0, 0, 1920, 1080);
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
