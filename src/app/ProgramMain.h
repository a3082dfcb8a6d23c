#pragma once
// The program's entry: parses the command line and runs the headless commands or the window.
int DorrimalMain(int argc, char** argv);
