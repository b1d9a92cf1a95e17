// The start routine.
#pragma once

namespace velkaro {
int Main();
}
