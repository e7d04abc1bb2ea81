#pragma once
// The public download pages of the two tools that install CSL aircraft models, linked from the
// status window's General page.

inline constexpr char kXCslUpdaterUrl[] = "https://csl.x-air.ru/download?lang_id=43";
inline constexpr char kXFastManagerUrl[] = "https://xfast.aero/download";
