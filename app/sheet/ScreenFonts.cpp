#include "app/sheet/ScreenFonts.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QFont>
#include <QString>

#include <fontconfig/fontconfig.h>

void RegisterFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

namespace {

// Where Debian's fonts-liberation2 puts the family.
constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2";

// The folder, the caches the system configuration uses, and the rules of
// Debian's 10-yes-antialias, 10-hinting-slight and 11-lcdfilter-default.
constexpr const char* kSmallConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/liberation2</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <match target="pattern">
    <edit name="antialias" mode="append"><bool>true</bool></edit>
    <edit name="hintstyle" mode="append"><const>hintslight</const></edit>
    <edit name="lcdfilter" mode="append"><const>lcddefault</const></edit>
  </match>
)";

// For the windows: what the user types or a file dialog lists may be in a
// script Liberation Sans lacks (Arabic, Hebrew, Armenian, Georgian...):
// DejaVu, which Debian installs nearly everywhere, draws it instead of a
// box. The user's own rules come last, as in the system configuration.
constexpr const char* kWindowsAdditions = R"(
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <include ignore_missing="yes" prefix="xdg">fontconfig/fonts.conf</include>
)";

constexpr const char* kConfigurationEnd = "</fontconfig>\n";

}  // namespace

bool UseLiberationSansOnly(TFontUse use)
{
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH"))
        return false;
    std::error_code error;
    const std::filesystem::path folder(kLiberationFolder);
    if (!std::filesystem::exists(folder / "LiberationSans-Regular.ttf", error) ||
        !std::filesystem::exists(folder / "LiberationSans-Bold.ttf", error))
        return false;
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    std::string text = kSmallConfiguration;
    if (use == TFontUse::Windows)
        text += kWindowsAdditions;
    text += kConfigurationEnd;
    const auto* xml = reinterpret_cast<const FcChar8*>(text.c_str());
    if (!FcConfigParseAndLoadFromMemory(config, xml, FcTrue) || !FcConfigBuildFonts(config) ||
        !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
    // The current configuration holds its own reference now.
    FcConfigDestroy(config);
    return true;
}
