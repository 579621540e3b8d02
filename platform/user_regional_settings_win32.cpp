#include <windows.h>

#include "platform/regional_settings.h"

namespace sortilex {

namespace {

std::string LocaleText(LCTYPE item) {
  char text[128] = "";
  const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text, sizeof text);
  return length > 0 ? std::string(text, static_cast<std::size_t>(length - 1)) : std::string();
}

}  // namespace

TRegionalSettings UserRegionalSettings() {
  return RegionalSettingsFromWindows(LocaleText(LOCALE_SSHORTDATE), LocaleText(LOCALE_STIMEFORMAT),
                                     LocaleText(LOCALE_S1159), LocaleText(LOCALE_S2359));
}

}  // namespace sortilex
