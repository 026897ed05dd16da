// Program entry.
#include "src/startup/startup.h"

int main(int argc, char** argv) { return tf::port_main(argc, argv); }
