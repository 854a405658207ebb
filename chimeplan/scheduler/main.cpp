#include "chimeplan/scheduler/startup.h"
#include "platform/folders.h"

int main(int argc, char** argv) {
    platform::ShareNewFiles();
    return chimeplan::RunChimeplan(argc, argv);
}
