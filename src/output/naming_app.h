// The automatic file name of the running program: the naming rules applied to the
// application state and the local clock.
#pragma once

#include "output/naming.h"

namespace velkaro {

// The name part of the next automatic file name from App()'s naming options; advances
// App().FileNumber when numbering is on. A failed result (full counter) names no file.
FileNameResult CreateFilename();

// The current local date and time as year_month_day_hour_minute_second.
std::wstring GetDateSuffix();

}  // namespace velkaro
