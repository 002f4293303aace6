#include "kommando/kommando.h"

int main(int argc, char** argv) { return pelkon::kommando::starte(argc, argv); }
