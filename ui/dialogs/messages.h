#pragma once
// Messages shown by more than one dialog.

inline constexpr char16_t kInvalidInput[] = u"無効な入力です。";
