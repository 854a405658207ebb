#include "quickcue/player_program.h"

int main(int argc, char** argv) {
    return quickcue::RunQuickcue(argc, argv);
}
