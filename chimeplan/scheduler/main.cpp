#include "chimeplan/scheduler/startup.h"

int main(int argc, char** argv) { return chimeplan::RunChimeplan(argc, argv); }
