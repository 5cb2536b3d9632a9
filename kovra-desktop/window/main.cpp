// The entry of the desktop application `kovra` (window/application.h).
#include "application.h"

int main(int argc, char** argv) { return kovra::run_application(argc, argv); }
