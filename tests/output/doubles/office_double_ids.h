// Class ids of the automation doubles (office_double.dll); the tests register them under the
// ProgIDs "Word.Application" and "Outlook.Application".
#pragma once

#include <guiddef.h>

namespace doubles {

inline constexpr GUID kWordDoubleClsid = {0x6f1c2a10, 0x5b7e, 0x4c3d, {0x9a, 0x11, 0x0d, 0x7e, 0x5a, 0x3b, 0x2c, 0x01}};
inline constexpr GUID kOutlookDoubleClsid = {0x6f1c2a10, 0x5b7e, 0x4c3d, {0x9a, 0x11, 0x0d, 0x7e, 0x5a, 0x3b, 0x2c, 0x02}};
inline constexpr wchar_t kWordDoubleClsidText[] = L"{6F1C2A10-5B7E-4C3D-9A11-0D7E5A3B2C01}";
inline constexpr wchar_t kOutlookDoubleClsidText[] = L"{6F1C2A10-5B7E-4C3D-9A11-0D7E5A3B2C02}";

}  // namespace doubles
