// su: runs the system's shell as another Windows user.
#include "su.h"

int main(int argc, char **argv) { return su_main(argc, argv); }
