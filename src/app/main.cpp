// Program entry: hands over to the start routine.
#include <windows.h>

#include "app/mod_main.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return velkaro::Main(); }
