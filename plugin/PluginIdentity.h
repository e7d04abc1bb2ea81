#pragma once
// What the plug-in calls itself towards X-Plane; the name also names the logger, the menu
// and the status window.

inline constexpr char kPluginName[] = "Selvara";
inline constexpr char kPluginVersion[] = "1.0.1";
// Where users write to the makers; shown on the status window's General page.
inline constexpr char kSupportAddress[] = "support@selvara.org";
inline constexpr char kPluginSignature[] = "com.quorl.selvara";
inline constexpr char kPluginDescription[] =
    "Deterministic synthetic TCAS traffic generator for procedure training in X-Plane.";
