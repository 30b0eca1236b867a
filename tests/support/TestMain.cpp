// Shared entry point of every test program: runs headless, against the build's install folder.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Only where the caller did not choose otherwise.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SALTVANE_DATA_DIR", SALTVANE_RUNTIME_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
