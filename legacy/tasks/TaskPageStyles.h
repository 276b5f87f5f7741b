#pragma once

// The style sheets the task pages and their cards share.

// A section's caption.
inline constexpr char kTaskCaptionStyle[] = "color:rgb(51,51,51);font:bold 12px;";
// The dotted rule under a section.
inline constexpr char kTaskDottedRule[] = "border-top:1px dotted rgb(127,127,127)";
// The texts of a task card.
inline constexpr char kTaskCardText[] = "color:rgb(68,68,68);font:12px;";
