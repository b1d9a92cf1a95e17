#include "app/mod_main.h"

#include <windows.h>

namespace velkaro {
int Main() { return 0; }
}
