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

// Where Debian puts Liberation 2: fonts-liberation2 on Debian 12 (whose
// fonts-liberation folder holds the older 1.x family), fonts-liberation on
// Debian 13.
constexpr const char* kLiberationFolders[] = {"/usr/share/fonts/truetype/liberation2",
                                              "/usr/share/fonts/truetype/liberation"};

// The configuration: its start, the folder found, then the caches the
// system configuration uses and the rules of Debian's 10-yes-antialias,
// 10-hinting-slight and 11-lcdfilter-default.
constexpr const char* kConfigurationStart = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
)";
constexpr const char* kSmallConfiguration = R"(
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
    const char* folder = nullptr;
    for (const char* candidate : kLiberationFolders) {
        std::error_code error;
        const std::filesystem::path path(candidate);
        if (std::filesystem::exists(path / "LiberationSans-Regular.ttf", error) &&
            std::filesystem::exists(path / "LiberationSans-Bold.ttf", error)) {
            folder = candidate;
            break;
        }
    }
    if (!folder)
        return false;
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    std::string text = kConfigurationStart;
    text += std::string("  <dir>") + folder + "</dir>";
    text += kSmallConfiguration;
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
