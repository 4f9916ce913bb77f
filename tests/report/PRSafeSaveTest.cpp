// Saving never damages what was there: failed saves (full disk, read-only
// folder, a folder or device as target) leave an earlier file intact, no
// temporary file, an open document and a French message naming the file.
// The temporary file is private, removed when a signal ends the process,
// and swept by the next save when the process was killed outright.

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ReportTestSupport.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "report/PRSafeFile.h"
#include "tests/support/NoLinkMount.h"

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

mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// The user "nobody" (and its group), whom root hands files to.
uid_t NobodyUid()
{
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}
gid_t NobodyGid()
{
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_gid : 65534;
}

// Runs `body` without root's rights: as root in a child process that became
// nobody, otherwise here. Returns what `body` returns.
std::string AsOrdinaryUser(const std::function<std::string()>& body)
{
    if (::geteuid() != 0)
        return body();
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyGid()) != 0 || ::setuid(NobodyUid()) != 0)
            ::_exit(3);
        const std::string result = body();
        ssize_t ignored = ::write(channel[1], result.data(), result.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "the child failed";
}

// A child process in the middle of a save: its temporary file exists and
// holds part of the sheet. It finishes the save when told to.
class TSavingChild {
public:
    // `setUp` runs in the child before the save starts.
    TSavingChild(const fs::path& target, const std::function<void()>& setUp)
    {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            setUp();
            {
                TPRSafeFile file(target.string());
                file.Write("%PDF-1.2 half of a patient's sheet");
                char byte = 'r';
                if (::write(ready[1], &byte, 1) != 1)
                    ::_exit(4);
                if (::read(go[0], &byte, 1) != 1)
                    ::_exit(5);
                file.Write(" and the rest");
                file.Commit();
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char byte = 0;
        started_ = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~TSavingChild()
    {
        if (go_ >= 0)
            ::close(go_);
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    bool Started() const { return started_; }
    pid_t Pid() const { return pid_; }
    void Finish()
    {
        char byte = 'g';
        if (::write(go_, &byte, 1) != 1)
            ADD_FAILURE() << "the child is gone";
    }
    // The wait status.
    int Wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool started_ = false;
    bool waited_ = false;
};

void DefaultAction(int signal)
{
    std::signal(signal, SIG_DFL);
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
    // Root may write any file: the refusal is checked as nobody, in a
    // folder nobody may write to.
    TempDir dir;
    const fs::path target = dir.File("sheet.pdf");
    WriteFile(target, "earlier");
    ::chmod(target.c_str(), 0444);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.Path().c_str(), NobodyUid(), NobodyGid()), 0);
        ASSERT_EQ(::chown(target.c_str(), NobodyUid(), NobodyGid()), 0);
    }
    BigReport big(5);
    big.report.SetFileName(target.string());
    EXPECT_EQ(AsOrdinaryUser([&] { return Utf8Message(big.report); }),
              "Impossible de créer le fichier " + target.string() + " : accès refusé.");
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
    EXPECT_EQ(Utf8Message(big.report),
              "Impossible de créer le fichier " + target.string() + " : " + reason + ".");
    EXPECT_EQ(ReadFile(target), "earlier sheet");
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"sheet.pdf"});
    EXPECT_TRUE(big.report.DocumentOpen());
    ::chmod(folder.c_str(), 0755);
}

TEST(PRSafeSave, TheTemporaryFileIsPrivateUntilTheFileIsComplete)
{
    struct Case {
        const char* what;
        int earlierMode;  // -1: no earlier file
        mode_t umask;
        mode_t finalMode;
    };
    const Case cases[] = {
        {"new file", -1, 027, 0640},
        {"new file, strict mask", -1, 077, 0600},
        {"replacing a shared file", 0644, 077, 0644},
        {"replacing an odd mode", 0604, 022, 0604},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path target = dir.File("sheet.pdf");
        if (c.earlierMode >= 0) {
            WriteFile(target, "earlier");
            ::chmod(target.c_str(), static_cast<mode_t>(c.earlierMode));
        }
        const mode_t old = ::umask(c.umask);
        {
            TPRSafeFile file(target.string());
            EXPECT_EQ(ModeOf(file.TemporaryPath()), 0600u);
            file.Write("%PDF-1.2 the whole sheet");
            EXPECT_EQ(ModeOf(file.TemporaryPath()), 0600u);
            file.Commit();
        }
        ::umask(old);
        EXPECT_EQ(ModeOf(target), c.finalMode);
        EXPECT_EQ(ReadFile(target), "%PDF-1.2 the whole sheet");
    }
}

TEST(PRSafeSave, ReplacingAnotherUsersFileKeepsItsOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    TempDir dir;
    const fs::path target = dir.File("sheet.pdf");
    WriteFile(target, "nobody's sheet");
    ASSERT_EQ(::chown(target.c_str(), NobodyUid(), NobodyGid()), 0);
    ::chmod(target.c_str(), 0600);
    BigReport big(5);
    big.report.SetFileName(target.string());
    big.report.SaveDocument();
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, NobodyUid());
    EXPECT_EQ(st.st_gid, NobodyGid());
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(target).rfind("%PDF-1.2", 0), 0u);
}

TEST(PRSafeSave, ASignalDuringTheSaveRemovesTheTemporaryFile)
{
    struct Case {
        int signal;
        bool ignored;  // as under nohup: the save goes on and completes
    };
    for (const Case c :
         {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGHUP, false}, Case{SIGHUP, true}}) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignored ? ", ignored" : ""));
        TempDir dir;
        const fs::path target = dir.File("sheet.pdf");
        WriteFile(target, "earlier sheet");
        TSavingChild child(target, [&] { std::signal(c.signal, c.ignored ? SIG_IGN : SIG_DFL); });
        ASSERT_TRUE(child.Started());
        ASSERT_EQ(Entries(dir.Path()).size(), 2u) << "the temporary file exists while the save runs";
        ::kill(child.Pid(), c.signal);
        if (c.ignored)
            child.Finish();
        const int status = child.Wait();
        if (c.ignored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_EQ(ReadFile(target), "%PDF-1.2 half of a patient's sheet and the rest");
        } else {
            // The process still dies of the signal, as without the cleanup.
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
            EXPECT_EQ(ReadFile(target), "earlier sheet");
        }
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"sheet.pdf"});
    }
}

TEST(PRSafeSave, TheNextSaveSweepsWhatAKilledWriterLeftAndNothingElse)
{
    TempDir dir;
    const fs::path target = dir.File("sheet.pdf");
    WriteFile(target, "earlier sheet");
    TSavingChild child(target, [] { DefaultAction(SIGTERM); });
    ASSERT_TRUE(child.Started());
    const pid_t dead = child.Pid();
    ::kill(dead, SIGKILL);
    child.Wait();
    const std::vector<std::string> left = Entries(dir.Path());
    ASSERT_EQ(left.size(), 2u) << "SIGKILL cannot be caught: the temporary file stays";
    const std::string leftover = left[0] == "sheet.pdf" ? left[1] : left[0];
    EXPECT_EQ(ModeOf(dir.File(leftover)), 0600u);

    // Files that look alike but are not a dead writer's own.
    const std::string deadPid = std::to_string(dead);
    std::vector<std::string> kept = {
        ".other.pdf.valorix-" + std::to_string(::getppid()) + "-abcdefgh.tmp",  // its writer lives
        ".locked.pdf.valorix-" + deadPid + "-abcdefgh.tmp",  // a writer we cannot see holds it
        ".sheet.pdf.abcdefgh.tmp",                           // not of the pattern
        "sheet.pdf.valorix-" + deadPid + "-abcdefgh.tmp",    // not hidden: a user's file
        ".sheet.pdf.valorix-" + deadPid + "-ABCDEFGH.tmp",   // not of the pattern
    };
    for (const std::string& name : kept)
        WriteFile(dir.File(name), "someone's");
    const int lock = ::open(dir.File(kept[1]).c_str(), O_WRONLY | O_CLOEXEC);
    struct flock held {};
    held.l_type = F_WRLCK;
    held.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(lock, F_OFD_SETLK, &held), 0);
    if (::geteuid() == 0) {
        const std::string foreign = ".foreign.pdf.valorix-" + deadPid + "-abcdefgh.tmp";  // another user's
        WriteFile(dir.File(foreign), "someone's");
        ASSERT_EQ(::chown(dir.File(foreign).c_str(), NobodyUid(), NobodyGid()), 0);
        kept.push_back(foreign);
    }

    BigReport big(5);
    big.report.SetFileName(target.string());
    big.report.SaveDocument();
    ::close(lock);
    kept.push_back("sheet.pdf");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Entries(dir.Path()), kept);
    EXPECT_EQ(ReadFile(target).rfind("%PDF-1.2", 0), 0u);
}

}  // namespace

// Without replacing, the name is taken only if it is free at the rename:
// a file that appeared meanwhile (another writer's) stays as it was.
// Named or unnamed while written, a file saved without replacing takes
// its name only if it is still free, and leaves nothing else behind.
TEST(PRSafeSave, WithoutReplacingAFileThatAppearedMeanwhileStays)
{
    for (const bool unnamed : {false, true}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        TempDir dir;
        const fs::path target = dir.File("sheet.pdf");
        TSafeFileOptions options;
        options.Replace = false;
        options.Unnamed = unnamed;
        {
            TPRSafeFile file(target.string(), options);
            file.Write("mine", 4);
            if (unnamed) {
                EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{});
            }
            WriteFile(target, "theirs");
            EXPECT_FALSE(file.CommitNew());
        }
        EXPECT_EQ(ReadFile(target), "theirs");
        {
            TPRSafeFile file(target.string(), options);
            file.Write("mine", 4);
            EXPECT_THROW(file.Commit(), EFileError);
        }
        {
            TPRSafeFile file(dir.File("dropped.pdf").string(), options);
            file.Write("mine", 4);
        }
        EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"sheet.pdf"});
        {
            TPRSafeFile file(dir.File("free.pdf").string(), options);
            file.Write("mine", 4);
            EXPECT_TRUE(file.CommitNew());
        }
        EXPECT_EQ(ReadFile(dir.File("free.pdf")), "mine");
        const mode_t mask = ::umask(022);
        ::umask(mask);
        EXPECT_EQ(ModeOf(dir.File("free.pdf")), 0666u & ~mask);
    }
}

// Not following links, a link of the target's name is replaced itself and
// the file it points to, elsewhere, stays as it was.
TEST(PRSafeSave, NotFollowingLinksReplacesTheLinkItself)
{
    TempDir dir;
    WriteFile(dir.File("elsewhere.txt"), "not yours");
    fs::create_symlink(dir.File("elsewhere.txt"), dir.File("sheet.pdf"));
    TSafeFileOptions options;
    options.FollowLinks = false;
    TPRSafeFile file(dir.File("sheet.pdf").string(), options);
    file.Write("sheet", 5);
    file.Commit();
    EXPECT_FALSE(fs::is_symlink(dir.File("sheet.pdf")));
    EXPECT_EQ(ReadFile(dir.File("sheet.pdf")), "sheet");
    EXPECT_EQ(ReadFile(dir.File("elsewhere.txt")), "not yours");
}

// However many files are written at once, a signal removes every
// temporary file before the process dies.
TEST(PRSafeSave, ASignalRemovesEveryTemporaryFileOfManySaves)
{
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGTERM, SIG_DFL);
        std::vector<std::unique_ptr<TPRSafeFile>> files;
        for (int i = 0; i < 100; ++i) {
            files.push_back(
                std::make_unique<TPRSafeFile>(dir.File("sheet" + std::to_string(i) + ".pdf").string()));
            files.back()->Write("part", 4);
        }
        ::raise(SIGTERM);
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{});
}

// A folder without hard links, unnamed files or rename flags: a file saved
// without replacing still takes its name only if it is free, through an
// exclusive creation of the name, and leaves nothing else behind.
TEST(PRSafeSave, WithoutHardLinksTheNameIsStillTakenOnlyIfFree)
{
    TempDir dir;
    fs::create_directory(dir.File("backing"));
    fs::create_directory(dir.File("nolink"));
    testsupport::TNoLinkMount mount(dir.File("backing").string(), dir.File("nolink").string());
    if (!mount.Mounted())
        GTEST_SKIP() << mount.Why();
    const fs::path folder = dir.File("nolink");
    TSafeFileOptions options;
    options.Replace = false;
    options.Unnamed = true;
    {
        TPRSafeFile file((folder / "sheet.pdf").string(), options);
        file.Write("mine", 4);
        EXPECT_TRUE(file.CommitNew());
    }
    EXPECT_EQ(ReadFile(folder / "sheet.pdf"), "mine");
    {
        TPRSafeFile file((folder / "sheet.pdf").string(), options);
        file.Write("second", 6);
        EXPECT_FALSE(file.CommitNew());
    }
    {
        // Another name is tried when the first is taken.
        TPRSafeFile file((folder / "sheet.pdf").string(), options);
        file.Write("third", 5);
        EXPECT_FALSE(file.CommitNewAs("sheet.pdf"));
        EXPECT_TRUE(file.CommitNewAs("sheet (2).pdf"));
    }
    EXPECT_EQ(ReadFile(folder / "sheet.pdf"), "mine");
    EXPECT_EQ(ReadFile(folder / "sheet (2).pdf"), "third");
    EXPECT_EQ(Entries(folder), (std::vector<std::string>{"sheet (2).pdf", "sheet.pdf"}));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    EXPECT_EQ(ModeOf(folder / "sheet (2).pdf"), 0666u & ~mask);
}
