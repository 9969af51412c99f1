#pragma once
// The windows name their fonts by the Japanese names "ＭＳ ゴシック" and "ＭＳ Ｐゴシック";
// they stand for the IPA fonts (or Noto Sans CJK JP when only that one is installed).

#include <QFont>

inline constexpr char16_t kGothic[] = u"ＭＳ ゴシック";
inline constexpr char16_t kPGothic[] = u"ＭＳ Ｐゴシック";

void installFontSubstitutions();

// A font by family name, point size and weight.
QFont designFont(const char16_t* family, double points, bool bold = false);
