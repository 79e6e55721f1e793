/*
 * Starts rip2png and returns its result as the exit code.
 */
#include "rip2png_run.h"

int main(int argc, char** argv) { return mosslet::rip2png::RunRip2Png(argc, argv); }
