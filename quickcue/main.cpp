#include "platform/folders.h"
#include "quickcue/player_program.h"

int main(int argc, char** argv) {
    platform::ShareNewFiles();
    return quickcue::RunQuickcue(argc, argv);
}
