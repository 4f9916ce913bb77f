// Saving never damages what was there: failed saves (full disk, read-only
// folder, a folder or device as target) leave an earlier file intact, no
// temporary file, an open document and a French message naming the file.

#include <gtest/gtest.h>

#include <cmath>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ReportTestSupport.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

using reporttest::Entries;
using reporttest::MessageOf;
using reporttest::ReadFile;
using reporttest::TempDir;
using reporttest::WriteFile;

namespace fs = std::filesystem;

namespace {

// A tiny tmpfs mounted for one test (root only), always unmounted.
class TmpfsMount {
public:
    explicit TmpfsMount(const fs::path& at, const char* options) : at_(at)
    {
        fs::create_directory(at_);
        if (geteuid() == 0 && ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options) == 0)
            mounted_ = true;
    }
    ~TmpfsMount()
    {
        if (mounted_ && ::umount(at_.c_str()) != 0)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    bool RemountReadOnly()
    {
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

// A report with one page holding a picture of about `kilobytes` KB.
struct BigReport {
    reporttest::SheetPage sheet;
    TPReport report;

    explicit BigReport(int kilobytes = 150)
    {
        const int side = static_cast<int>(std::sqrt(kilobytes * 1024 / 3.0)) + 1;
        auto* image = sheet.Add<TPRImage>("Big", 0, 0, 100, 100);
        image->SetPicture(TPicture(TBitmap(side, side, pf24bit)));
        report.OpenDocument();
        report.PrintPage(*sheet.page);
    }
};

std::string Utf8Message(TPReport& report)
{
    return cp1252::ToUtf8(MessageOf<EFileError>([&] { report.SaveDocument(); }));
}

TEST(PRSafeSave, ReplacesAnEarlierFileKeepingItsPermissions)
{
    TempDir dir;
    const fs::path target = dir.File("sheet.pdf");
    WriteFile(target, "earlier");
    ::chmod(target.c_str(), 0640);
    BigReport big(5);
    big.report.SetFileName(target.string());
    big.report.SaveDocument();
    EXPECT_EQ(ReadFile(target).rfind("%PDF-1.2", 0), 0u);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"sheet.pdf"});
}

TEST(PRSafeSave, ThroughASymbolicLinkTheFileItPointsToIsReplaced)
{
    TempDir dir;
    WriteFile(dir.File("real.pdf"), "earlier");
    fs::create_symlink("real.pdf", dir.File("link.pdf"));
    BigReport big(5);
    big.report.SetFileName(dir.File("link.pdf").string());
    big.report.SaveDocument();
    EXPECT_TRUE(fs::is_symlink(dir.File("link.pdf")));
    EXPECT_EQ(ReadFile(dir.File("real.pdf")).rfind("%PDF-1.2", 0), 0u);
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"link.pdf", "real.pdf"}));
}

TEST(PRSafeSave, TargetsThatAreNoRegularFileAreRefusedAndLeftAlone)
{
    TempDir dir;
    const fs::path folder = dir.File("Bilans");
    fs::create_directory(folder);
    WriteFile(folder / "inside.pdf", "kept");

    BigReport big(5);
    big.report.SetFileName(folder.string());
    EXPECT_EQ(Utf8Message(big.report),
              "Impossible d'enregistrer le fichier " + folder.string() + " : ce nom désigne un dossier.");
    EXPECT_TRUE(big.report.DocumentOpen());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"inside.pdf"});
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"Bilans"});

    if (fs::is_character_file("/dev/full")) {
        const auto devBefore = Entries("/dev");
        big.report.SetFileName("/dev/full");
        EXPECT_EQ(Utf8Message(big.report),
                  "Impossible d'enregistrer le fichier /dev/full : ce n'est pas un fichier ordinaire.");
        EXPECT_TRUE(fs::is_character_file("/dev/full"));
        EXPECT_EQ(Entries("/dev"), devBefore);
    }

    // The document is still there to be saved elsewhere.
    big.report.SetFileName(dir.File("ok.pdf").string());
    big.report.SaveDocument();
    EXPECT_TRUE(fs::is_regular_file(dir.File("ok.pdf")));
}

TEST(PRSafeSave, ReadOnlyFileIsNotReplaced)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    TempDir dir;
    const fs::path target = dir.File("sheet.pdf");
    WriteFile(target, "earlier");
    ::chmod(target.c_str(), 0444);
    BigReport big(5);
    big.report.SetFileName(target.string());
    EXPECT_EQ(Utf8Message(big.report), "Impossible de créer le fichier " + target.string() + " : accès refusé.");
    EXPECT_EQ(ReadFile(target), "earlier");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"sheet.pdf"});
}

TEST(PRSafeSave, MissingFolder)
{
    TempDir dir;
    // The path is a file-system (UTF-8) path; the message shows it as text.
    const fs::path target = dir.File("Dossier absent é") / "fiche.pdf";
    BigReport big(5);
    big.report.SetFileName(target.string());
    EXPECT_EQ(Utf8Message(big.report),
              "Impossible de créer le fichier " + target.string() + " : le dossier n'existe pas.");
    EXPECT_TRUE(big.report.DocumentOpen());
    EXPECT_TRUE(Entries(dir.Path()).empty());
}

TEST(PRSafeSave, FullDiskLeavesTheEarlierFileAndNoTemporaryFile)
{
    TempDir dir;
    const fs::path mountPoint = dir.File("small");
    TmpfsMount disk(mountPoint, "size=64k");
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    const fs::path target = mountPoint / "sheet.pdf";
    WriteFile(target, "earlier sheet");

    BigReport big(150);
    big.report.SetFileName(target.string());
    EXPECT_EQ(Utf8Message(big.report),
              "Impossible d'écrire le fichier " + target.string() + " : le disque est plein.");
    EXPECT_EQ(ReadFile(target), "earlier sheet");
    EXPECT_EQ(Entries(mountPoint), std::vector<std::string>{"sheet.pdf"});
    EXPECT_TRUE(big.report.DocumentOpen());

    // Once there is room the same document is written in full.
    big.report.SetFileName(dir.File("roomy.pdf").string());
    big.report.SaveDocument();
    EXPECT_GT(fs::file_size(dir.File("roomy.pdf")), 150u * 1024);
}

TEST(PRSafeSave, UnwritableFolderLeavesTheEarlierFile)
{
    TempDir dir;
    const fs::path folder = dir.File("locked");
    TmpfsMount disk(folder, "size=1m");
    const fs::path target = folder / "sheet.pdf";
    std::string reason;
    if (disk.Mounted()) {
        WriteFile(target, "earlier sheet");
        if (!disk.RemountReadOnly())
            GTEST_SKIP() << "remounting read-only is not allowed here";
        reason = "le support est en lecture seule";
    } else if (geteuid() != 0) {
        // Without root the permission bits do stop writes.
        WriteFile(target, "earlier sheet");
        ::chmod(folder.c_str(), 0555);
        reason = "accès refusé";
    } else {
        GTEST_SKIP() << "as root only a read-only mount makes a folder unwritable";
    }

    BigReport big(5);
    big.report.SetFileName(target.string());
    EXPECT_EQ(Utf8Message(big.report), "Impossible de créer le fichier " + target.string() + " : " + reason + ".");
    EXPECT_EQ(ReadFile(target), "earlier sheet");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"sheet.pdf"});
    EXPECT_TRUE(big.report.DocumentOpen());
    ::chmod(folder.c_str(), 0755);
}

}  // namespace
