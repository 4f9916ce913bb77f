#include "app/sheet/ScreenFonts.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QFont>
#include <QFontDatabase>
#include <QSet>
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

// The small configuration of the windows is in use.
bool windowsConfiguration = false;

// What the current configuration's fonts hold between them (owned).
FcCharSet* CurrentCharacters()
{
    static FcCharSet* characters = nullptr;
    if (characters)
        return characters;
    characters = FcCharSetCreate();
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* fonts = FcConfigGetFonts(nullptr, set);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcCharSet* has = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch)
                FcCharSetMerge(characters, has, nullptr);
        }
    }
    return characters;
}

// The system's configuration, read at the first character the windows'
// fonts lack; kept for the rest of the run.
FcConfig* SystemConfiguration()
{
    static FcConfig* system = FcInitLoadConfigAndFonts();
    return system;
}

// The file of the system's sans-serif font that best holds `c`, "" if none.
QString SystemFontFileFor(char32_t c)
{
    FcConfig* system = SystemConfiguration();
    if (!system)
        return {};
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcConfigSubstitute(system, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(system, pattern, FcFalse, nullptr, &result);
    QString file;
    for (int i = 0; sorted && i < sorted->nfont && file.isEmpty(); ++i) {
        FcCharSet* has = nullptr;
        FcChar8* path = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
            FcCharSetHasChar(has, c) &&
            FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &path) == FcResultMatch)
            file = QString::fromUtf8(reinterpret_cast<const char*>(path));
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace

bool AddSystemFontsFor(const QString& text)
{
    if (!windowsConfiguration)
        return false;
    static QSet<QString> added;
    static QSet<char32_t> unknown;  // no font of the system has them either
    bool any = false;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80 || unknown.contains(c) || FcCharSetHasChar(CurrentCharacters(), c))
            continue;
        const QString file = SystemFontFileFor(c);
        if (file.isEmpty() || added.contains(file)) {
            unknown.insert(c);
            continue;
        }
        added.insert(file);
        if (QFontDatabase::addApplicationFont(file) < 0) {
            unknown.insert(c);
            continue;
        }
        any = true;
        // The font's characters count from now on.
        const FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetApplication);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcCharSet* has = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch)
                FcCharSetMerge(CurrentCharacters(), has, nullptr);
        }
        if (!FcCharSetHasChar(CurrentCharacters(), c))
            unknown.insert(c);
    }
    return any;
}

QString LiberationSansFolder()
{
    for (const char* candidate : kLiberationFolders) {
        std::error_code error;
        const std::filesystem::path path(candidate);
        if (std::filesystem::exists(path / "LiberationSans-Regular.ttf", error) &&
            std::filesystem::exists(path / "LiberationSans-Bold.ttf", error))
            return QString::fromLatin1(candidate);
    }
    return {};
}

bool UseLiberationSansOnly(TFontUse use)
{
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH"))
        return false;
    const QString folder = LiberationSansFolder();
    if (folder.isEmpty())
        return false;
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    std::string text = kConfigurationStart;
    text += "  <dir>" + folder.toStdString() + "</dir>";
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
    windowsConfiguration = use == TFontUse::Windows;
    return true;
}
