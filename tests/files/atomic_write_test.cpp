// SPDX-License-Identifier: GPL-3.0-or-later
// Files replaced whole or left as they were, whatever the target is and wherever the write fails.
#include "files/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/file_bytes.h"

namespace {

// Each test gets a fresh folder under /tmp, so Names() reflects only what that test and the writer
// created.
class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing X characters in place, so the pattern must be a modifiable
        // array.
        char pattern[] = "/tmp/mirafeld-fileio-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // The exit status of rm is checked, so a test that leaves a file the shell cannot remove fails
    // here.
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Every name in the folder, hidden ones included (a left-over temporary file shows here).
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        DIR* d = ::opendir(dir_.c_str());
        // Directory order is unspecified, and the std::set makes the comparisons order-free.
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        ::closedir(d);
        return names;
    }

    std::string dir_;
};

// A new file is created, and an existing 0640 file is replaced by shorter content. Its mode must
// stay 0640, the old tail must be gone, and no temporary file may remain.
TEST_F(AtomicWrite, CreatesOrReplacesARegularFileKeepingItsPermissions)
{
    const WriteResult fresh = Write_file_atomically(Path("neu.csv"), "eins\n");
    ASSERT_TRUE(fresh.ok) << fresh.reason;
    EXPECT_EQ(Slurp(Path("neu.csv")), "eins\n");

    Put(Path("alt.csv"), "eine lange alte Zeile\n");
    ASSERT_EQ(::chmod(Path("alt.csv").c_str(), 0640), 0);
    const WriteResult replaced =
        Write_file_atomically(Path("alt.csv"), [](std::ostream& out) { out << "zwei\n"; });
    ASSERT_TRUE(replaced.ok) << replaced.reason;
    EXPECT_EQ(Slurp(Path("alt.csv")), "zwei\n");
    struct stat st;
    ASSERT_EQ(::stat(Path("alt.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(), (std::set<std::string>{"neu.csv", "alt.csv"}));
}

// The link must stay a link, and the file it points to gets the new bytes.
TEST_F(AtomicWrite, WritesThroughALinkAndKeepsTheLink)
{
    ::mkdir(Path("ablage").c_str(), 0755);
    Put(Path("ablage/echt.csv"), "alt\n");
    ASSERT_EQ(::symlink("ablage/echt.csv", Path("verweis.csv").c_str()), 0);
    const WriteResult r = Write_file_atomically(Path("verweis.csv"), "neu\n");
    ASSERT_TRUE(r.ok) << r.reason;
    struct stat st;
    ASSERT_EQ(::lstat(Path("verweis.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Slurp(Path("ablage/echt.csv")), "neu\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"ablage", "verweis.csv"}));
}

// Every target that is not a regular file, and a path in a missing folder, must be refused with a
// reason naming the path. Directories and /dev/null must be left as they were.
TEST_F(AtomicWrite, RefusesWhatIsNoRegularFileAndLeavesItAlone)
{
    ::mkdir(Path("ordner").c_str(), 0755);
    ASSERT_EQ(::symlink("ordner", Path("zum-ordner").c_str()), 0);
    const struct {
        std::string path;
        const char* reason_part;
    } cases[] = {
        {Path("ordner"), "ist ein Verzeichnis und wird nicht \u00fcberschrieben"},
        {Path("zum-ordner"), "ist ein Verzeichnis und wird nicht \u00fcberschrieben"},
        {"/dev/null", "ist eine Ger\u00e4tedatei und wird nicht \u00fcberschrieben"},
        {Path("fehlt/x.csv"), "das Verzeichnis gibt es nicht"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const WriteResult check = Check_write_target(c.path);
        const WriteResult r = Write_file_atomically(c.path, "x");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.reason.find("Die Datei \"" + c.path + "\" kann nicht geschrieben werden: "),
                  std::string::npos)
            << r.reason;
        EXPECT_NE(r.reason.find(c.reason_part), std::string::npos) << r.reason;
        // The missing-folder case is excluded from the comparison with Check_write_target; only
        // the reason parts above are required there.
        if (c.path.find("fehlt") == std::string::npos) {
            EXPECT_EQ(check.reason, r.reason);  // refused before any file is made
        }
    }
    struct stat st;
    ASSERT_EQ(::lstat(Path("zum-ordner").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(Names(), (std::set<std::string>{"ordner", "zum-ordner"}));
}

// Runs write in a child whose files may not grow beyond limit bytes (SIGXFSZ ignored, so the
// write fails with EFBIG) and returns the reason the child reports ("" on success).
std::string Write_under_size_limit(const std::string& path, rlim_t limit)
{
    // The pipe returns the child's reason to the parent, and end of file marks the child's exit.
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        // Ignoring SIGXFSZ makes an oversized write fail with an error instead of ending the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // 100000 bytes is well past the 4096-byte limit the test uses.
        const WriteResult r = Write_file_atomically(path, std::string(100000, 'x'));
        const std::string reason = r.ok ? "" : r.reason;
        if (::write(pipe_fds[1], reason.data(), reason.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string reason;
    char buffer[512];
    // Ends only when every write end is closed, which is why the parent closed pipe_fds[1] before
    // reading.
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, n);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return reason;
}

// The existing file, a link to it, and a new name are each written under the size limit. All must
// fail as too large, with the original content and the two names unchanged.
TEST_F(AtomicWrite, AWriteThatFailsPartWayLeavesTheTargetAndTheLinkAsTheyWere)
{
    Put(Path("behalten.csv"), "bleibt\n");
    ASSERT_EQ(::symlink("behalten.csv", Path("verweis.csv").c_str()), 0);
    for (const char* name : {"behalten.csv", "verweis.csv", "neu.csv"}) {
        SCOPED_TRACE(name);
        const std::string reason = Write_under_size_limit(Path(name), 4096);
        EXPECT_NE(reason.find("die Datei w\u00fcrde zu gro\u00df"), std::string::npos) << reason;
        EXPECT_EQ(Slurp(Path("behalten.csv")), "bleibt\n");
        EXPECT_EQ(Names(), (std::set<std::string>{"behalten.csv", "verweis.csv"}));
    }
}

// Destroying uncommitted staged files removes their temporary files and leaves the targets as they
// were.
TEST_F(AtomicWrite, StagedFilesAreOnlyInPlaceWhenCommitted)
{
    Put(Path("a.csv"), "alt a\n");
    {
        StagedFile a(Path("a.csv"));
        StagedFile b(Path("fehlt/b.png"));
        ASSERT_TRUE(a.Write("neu a\n").ok);
        EXPECT_FALSE(b.Write("neu b\n").ok);
        EXPECT_EQ(Names().size(), 2u);  // a.csv and a's temporary file
    }                                   // b failed: a is never committed
    EXPECT_EQ(Slurp(Path("a.csv")), "alt a\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.csv"}));

    StagedFile a(Path("a.csv"));
    StagedFile c(Path("c.csv"));
    ASSERT_TRUE(a.Write("neu a\n").ok);
    ASSERT_TRUE(c.Write("neu c\n").ok);
    // Both files are staged but nothing is committed, so a.csv still has its old content.
    EXPECT_EQ(Slurp(Path("a.csv")), "alt a\n");
    ASSERT_TRUE(a.Commit().ok);
    ASSERT_TRUE(c.Commit().ok);
    EXPECT_EQ(Slurp(Path("a.csv")), "neu a\n");
    EXPECT_EQ(Slurp(Path("c.csv")), "neu c\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.csv", "c.csv"}));
}

// The three paths below all name the same open descriptor. Each write must append through it in
// place, keep the inode, and leave alone the file whose name is the path's first 65 bytes.
TEST_F(AtomicWrite, ADescriptorPathIsWrittenInPlaceWhateverTheLengthOfItsFilesName)
{
    // The descriptor's file has a path far longer than the 64 bytes lstat reports for
    // /proc/self/fd/N; a file named by the first 65 bytes must stay as it is.
    const std::string folder = Path(std::string(80, 'o'));
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/spektrum.csv.neu";
    // dir_ is 32 bytes ("/tmp/" plus 21 name bytes plus six), so the first 65 bytes are dir_, a
    // slash and 32 'o' characters. That is a sibling file of the long folder.
    const std::string cut = file.substr(0, 65);
    Put(cut, "fremd\n");
    // O_APPEND makes every write through the descriptor land at the current end. After Put
    // rewrites the file, "Werte\n" follows "Kopf\n".
    const std::string fd = std::to_string(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644));
    ASSERT_NE(fd, "-1");
    for (const std::string& path :
         {"/dev/fd/" + fd, "/proc/self/fd/" + fd, "/proc/" + std::to_string(::getpid()) + "/fd/" + fd}) {
        SCOPED_TRACE(path);
        // Each round starts from the same content, so the appended result is the same for all
        // three paths.
        Put(file, "Kopf\n");
        struct stat before;
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        ASSERT_TRUE(Check_write_target(path).ok);
        const WriteResult r = Write_file_atomically(path, "Werte\n");
        ASSERT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(Slurp(file), "Kopf\nWerte\n");  // after what the descriptor wrote before
        struct stat after;
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        // The same inode shows the file was written through the descriptor and not replaced by a
        // rename.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Slurp(cut), "fremd\n");
    }
    ::close(std::stoi(fd));
}

// Writing to the write end of a pipe must succeed and put the bytes into the pipe. A closed
// descriptor and one open only for reading must each be refused with its own reason.
TEST_F(AtomicWrite, ADescriptorOnAPipeIsWrittenAndAClosedOneNamedAsSuch)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const WriteResult r = Write_file_atomically("/dev/fd/" + std::to_string(ends[1]), "Werte\n");
    ASSERT_TRUE(r.ok) << r.reason;
    ::close(ends[1]);
    // The buffer is zero-filled, so the 6 bytes read ("Werte\n") are followed by a NUL and
    // std::string(buffer) stops there.
    char buffer[16] = {};
    EXPECT_EQ(::read(ends[0], buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer), "Werte\n");
    // ends[1] was closed above, so this number now names no open descriptor.
    const WriteResult closed = Write_file_atomically("/dev/fd/" + std::to_string(ends[1]), "x");
    EXPECT_NE(closed.reason.find("der Dateideskriptor " + std::to_string(ends[1]) +
                                 " ist nicht ge\u00f6ffnet"),
              std::string::npos)
        << closed.reason;
    const WriteResult reading = Write_file_atomically("/dev/fd/" + std::to_string(ends[0]), "x");
    EXPECT_NE(reading.reason.find("ist nicht zum Schreiben ge\u00f6ffnet"), std::string::npos)
        << reading.reason;
    ::close(ends[0]);
}

// The refusal must not claim the folder is missing. The expected part of the reason depends on
// whether the test runs with effective uid 0.
TEST_F(AtomicWrite, AFileOfTheKernelIsRefusedForWhatItIs)
{
    const WriteResult r = Write_file_atomically("/proc/version", "x");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason.find("das Verzeichnis gibt es nicht"), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find(::geteuid() == 0 ? "k\u00f6nnen keine Dateien angelegt werden"
                                             : "keine Berechtigung"),
              std::string::npos)
        << r.reason;
}

// Both names are exactly 255 bytes. Replacing a file by either name must succeed and leave only
// that name in the folder.
TEST_F(AtomicWrite, EveryNameTheFolderTakesCanBeWritten)
{
    std::string umlauts;
    for (int i = 0; i < 127; ++i) umlauts += "\u00e4";
    for (const std::string& name : {std::string(255, 'n'), umlauts + "x"}) {
        SCOPED_TRACE(name.size());
        ASSERT_EQ(name.size(), 255u);
        Put(Path(name), "alt\n");  // the folder takes the name
        ASSERT_EQ(Slurp(Path(name)), "alt\n");
        const WriteResult r = Write_file_atomically(Path(name), "neu\n");
        ASSERT_TRUE(r.ok) << r.reason;
        EXPECT_EQ(Slurp(Path(name)), "neu\n");
        EXPECT_EQ(Names(), (std::set<std::string>{name}));
        ::unlink(Path(name).c_str());
    }
}

// Stages a write of path in a child that ends by the first byte it writes (a file size limit
// of 0, SIGXFSZ at its default), so the temporary file stays as it was made.
void Stage_and_die_at_the_first_byte(const std::string& path)
{
    // The child's umask is 0, so the temporary file's mode is exactly what the writer asked for. A
    // size limit of 0 with SIGXFSZ at its default kills the child at its first byte, leaving the
    // temporary file behind.
    const pid_t child = ::fork();
    if (child == 0) {
        ::umask(0);
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
        Write_file_atomically(path, "geheim\n");
        ::_exit(0);
    }
    // Only the child's end matters here; its status is not examined.
    int status = 0;
    ::waitpid(child, &status, 0);
}

// The temporary file of a 0600 target must itself be 0600, even with umask 0. A target with
// set-user-ID and set-group-ID bits (06755) is replaced by a file of mode 0755 without them.
TEST_F(AtomicWrite, TheNewFileIsNeverWiderThanTheTargetNorSetUserOrGroup)
{
    Put(Path("geheim.csv"), "alt\n");
    ASSERT_EQ(::chmod(Path("geheim.csv").c_str(), 0600), 0);
    Stage_and_die_at_the_first_byte(Path("geheim.csv"));
    // The target plus the temporary file the killed child could not remove.
    ASSERT_EQ(Names().size(), 2u);
    for (const std::string& name : Names()) {
        struct stat st;
        ASSERT_EQ(::stat(Path(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }

    Put(Path("programm"), "alt\n");
    ASSERT_EQ(::chmod(Path("programm").c_str(), 06755), 0);
    const WriteResult r = Write_file_atomically(Path("programm"), "neu\n");
    ASSERT_TRUE(r.ok) << r.reason;
    struct stat st;
    ASSERT_EQ(::stat(Path("programm").c_str(), &st), 0);
    // 06755 with the set-user-ID and set-group-ID bits cleared leaves 0755.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

// A target with a second hard link, and one owned by uid and gid 65534, must both keep their inode
// and owner. The second name must see the new content too.
TEST_F(AtomicWrite, AHardLinkedOrForeignTargetKeepsItsInodeAndOwner)
{
    struct Case {
        const char* name;
        bool hard_link;
        bool foreign;
    };
    for (const Case c : {Case{"verknuepft.csv", true, false}, Case{"fremd.csv", false, true}}) {
        SCOPED_TRACE(c.name);
        Put(Path(c.name), "ein langer alter Inhalt\n");
        if (c.hard_link) {
            ASSERT_EQ(::link(Path(c.name).c_str(), Path("zweiter.csv").c_str()), 0);
        }
        // chown to another user normally succeeds only for root. The assert makes a failed chown
        // as root fail the test, while any other user skips that case.
        if (c.foreign && ::chown(Path(c.name).c_str(), 65534, 65534) != 0) {
            ASSERT_NE(::geteuid(), 0u);
            continue;  // only root can give a file away
        }
        struct stat before;
        ASSERT_EQ(::stat(Path(c.name).c_str(), &before), 0);
        const WriteResult r = Write_file_atomically(Path(c.name), "neu\n");
        ASSERT_TRUE(r.ok) << r.reason;
        struct stat after;
        ASSERT_EQ(::stat(Path(c.name).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(Slurp(Path(c.name)), "neu\n");
        if (c.hard_link) {
            EXPECT_EQ(Slurp(Path("zweiter.csv")), "neu\n");
        }
        std::set<std::string> expected{c.name};
        if (c.hard_link) expected.insert("zweiter.csv");
        EXPECT_EQ(Names(), expected);
        // Everything is removed so the next case starts in an empty folder.
        for (const std::string& name : Names()) ::unlink(Path(name).c_str());
    }
}

// A rename that fails on its second call, as a rename onto another's file in a sticky folder or
// onto a mount point would after the checks.
int renames_before_failure = 0;
// Post-decrement: with renames_before_failure set to 1, the first call sees 1, leaves 0 and
// renames. The second call sees 0 and fails with EPERM. Any later call sees a negative value and
// renames normally.
int Second_rename_fails(const char* from, const char* to)
{
    if (renames_before_failure-- == 0) {
        errno = EPERM;
        return -1;
    }
    return ::rename(from, to);
}

// The three cases cover both targets existing, only a.csv existing, and only b.png existing. After
// the failed commit, the folder must hold the same names and contents as before, and a.csv must be
// the same inode.
TEST_F(AtomicWrite, WhenTheSecondFileCannotBePutInPlaceTheFirstIsRestored)
{
    const struct {
        bool first_exists;
        bool second_exists;
    } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first_exists) + std::to_string(c.second_exists));
        if (c.first_exists) Put(Path("a.csv"), "alt a\n");
        if (c.second_exists) Put(Path("b.png"), "alt b\n");
        const std::set<std::string> names = Names();
        // Zero-initialised because stat fails when a.csv does not exist. before is read only in
        // the case where it does.
        struct stat before {};
        ::stat(Path("a.csv").c_str(), &before);
        {
            StagedFile a(Path("a.csv"));
            StagedFile b(Path("b.png"));
            ASSERT_TRUE(a.Write("neu a\n").ok);
            ASSERT_TRUE(b.Write("neu b\n").ok);
            // One successful rename is allowed, so the rename for b.png is the one that fails.
            renames_before_failure = 1;
            const WriteResult r = Commit_together({&a, &b}, Second_rename_fails);
            EXPECT_FALSE(r.ok);
            EXPECT_NE(r.reason.find("b.png\" kann nicht geschrieben werden: keine Berechtigung"),
                      std::string::npos)
                << r.reason;
        }
        EXPECT_EQ(Names(), names);
        if (c.first_exists) {
            EXPECT_EQ(Slurp(Path("a.csv")), "alt a\n");
            struct stat after {};
            ASSERT_EQ(::stat(Path("a.csv").c_str(), &after), 0);
            // The inode number shows the old file was moved back into place, not rewritten.
            EXPECT_EQ(after.st_ino, before.st_ino);  // the old file itself, not a copy
        }
        if (c.second_exists) {
            EXPECT_EQ(Slurp(Path("b.png")), "alt b\n");
        }
        for (const std::string& name : Names()) ::unlink(Path(name).c_str());
    }
}

// A directory appears at b.png after staging. Commit_together must refuse before renaming
// anything, so a.csv keeps its old content.
TEST_F(AtomicWrite, ATargetThatCannotBeRenamedOverStopsAllBeforeTheFirstRename)
{
    Put(Path("a.csv"), "alt a\n");
    StagedFile a(Path("a.csv"));
    StagedFile b(Path("b.png"));
    ASSERT_TRUE(a.Write("neu a\n").ok);
    ASSERT_TRUE(b.Write("neu b\n").ok);
    ASSERT_EQ(::mkdir(Path("b.png").c_str(), 0755), 0);  // made meanwhile
    const WriteResult r = Commit_together({&a, &b});
    EXPECT_NE(r.reason.find("b.png\" kann nicht geschrieben werden: es ist ein Verzeichnis"),
              std::string::npos)
        << r.reason;
    EXPECT_EQ(Slurp(Path("a.csv")), "alt a\n");
}

TEST_F(AtomicWrite, TwoFilesCommittedTogetherAreBothInPlaceAndNothingIsLeft)
{
    Put(Path("a.csv"), "alt a\n");
    Put(Path("b.png"), "alt b\n");
    // The second link makes b.png a target that is written in place rather than renamed over, as
    // the link name's content below shows.
    ASSERT_EQ(::link(Path("b.png").c_str(), Path("b2.png").c_str()), 0);  // written in place
    StagedFile a(Path("a.csv"));
    StagedFile b(Path("b.png"));
    ASSERT_TRUE(a.Write("neu a\n").ok);
    ASSERT_TRUE(b.Write("neu b\n").ok);
    // The files are passed in the opposite order to how they were staged.
    const WriteResult r = Commit_together({&b, &a});
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(Slurp(Path("a.csv")), "neu a\n");
    EXPECT_EQ(Slurp(Path("b2.png")), "neu b\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.csv", "b.png", "b2.png"}));
}

// Stages a file in a child with the cleanup on signals set up, ends it by signal once the
// temporary file is on disk, and returns how the child ended.
int Kill_while_staged(const std::string& path, int signal)
{
    // The ready pipe tells the parent whether the write succeeded ("1" or "0"). The hold pipe
    // keeps the child waiting in read until the parent closes its end, which gives end of file.
    int ready[2];
    int hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        Remove_staged_files_on_signals();
        StagedFile file(path);
        const bool written = file.Write(std::string(100000, 'x')).ok;
        if (::write(ready[1], written ? "1" : "0", 1) != 1) ::_exit(3);
        char c;
        // A read interrupted by a signal is retried. It returns 0 once the parent closes hold[1].
        while (::read(hold[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char written = '0';
    // The signal is sent only once the child reports its temporary file written.
    const bool staged = ::read(ready[0], &written, 1) == 1 && written == '1';
    int status = 0;
    bool ended = false;
    if (staged) {
        // The signal is taken by a thread of its own: the child is let go only if it has not
        // ended by it within a generous time.
        ::kill(child, signal);
        // Polls up to 60000 times with 1 ms sleeps, about a minute. If the child has not ended by
        // then, closing hold lets it exit normally, and its status then shows no signal.
        for (int wait = 0; wait < 60000 && !ended; ++wait) {
            ended = ::waitpid(child, &status, WNOHANG) == child;
            if (!ended) ::usleep(1000);
        }
    }
    ::close(hold[1]);
    ::close(ready[0]);
    // Reaps a child that was never signalled or that outlived the polling.
    if (!ended) ::waitpid(child, &status, 0);
    // -1 when staging failed, so the caller's check on the signal does not pass.
    return staged ? status : -1;
}

// For each of the three signals, the child must end by that very signal. Only a.csv may remain,
// with its old content.
TEST_F(AtomicWrite, AnInterruptedWriteLeavesNoTemporaryFile)
{
    Put(Path("a.csv"), "alt\n");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int status = Kill_while_staged(Path("a.csv"), signal);
        // The child must be ended by the signal itself, not exit normally after the temporary file
        // is removed.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(Names(), (std::set<std::string>{"a.csv"}));
        EXPECT_EQ(Slurp(Path("a.csv")), "alt\n");
    }
}

TEST_F(AtomicWrite, ATargetRemovedAfterItsCheckIsMadeAnewOrNamedAsRemoved)
{
    // Renamed with another file: nothing to keep beside it, so it is simply made anew.
    Put(Path("a.csv"), "alt a\n");
    Put(Path("b.png"), "alt b\n");
    {
        StagedFile a(Path("a.csv"));
        StagedFile b(Path("b.png"));
        ASSERT_TRUE(a.Write("neu a\n").ok);
        ASSERT_TRUE(b.Write("neu b\n").ok);
        // a.csv disappears between staging and commit.
        ASSERT_EQ(::unlink(Path("a.csv").c_str()), 0);
        const WriteResult r = Commit_together({&a, &b});
        ASSERT_TRUE(r.ok) << r.reason;
    }
    EXPECT_EQ(Slurp(Path("a.csv")), "neu a\n");
    EXPECT_EQ(Slurp(Path("b.png")), "neu b\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.csv", "b.png"}));

    // Written in place (a hard link): the reason says it is gone, not that its folder is.
    ASSERT_EQ(::link(Path("b.png").c_str(), Path("b2.png").c_str()), 0);
    // b.png now has a second hard link (b2.png), so it is written in place, and removing b.png
    // below must make the commit fail.
    StagedFile b(Path("b.png"));
    ASSERT_TRUE(b.Write("neuer b\n").ok);
    // The folder still exists, so the reason must say the file was removed or renamed, not that
    // its folder is missing.
    ASSERT_EQ(::unlink(Path("b.png").c_str()), 0);
    const WriteResult r = b.Commit();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("b.png\" kann nicht geschrieben werden: sie wurde inzwischen gel\u00f6scht oder "
                            "umbenannt"),
              std::string::npos)
        << r.reason;
    EXPECT_EQ(r.reason.find("das Verzeichnis gibt es nicht"), std::string::npos) << r.reason;
}

// An extended attribute on a.csv must survive both a single atomic write and a commit of two
// staged files together. The test skips when the file system refuses the attribute.
TEST_F(AtomicWrite, AReplacedFileKeepsItsExtendedAttributes)
{
    Put(Path("a.csv"), "alt\n");
    const std::string value = "Kurs FT-2";
    // The attribute is set once before the loop; the second round checks it is still there after
    // the first replacement.
    if (::setxattr(Path("a.csv").c_str(), "user.mirafeld.kurs", value.data(), value.size(), 0) != 0) {
        GTEST_SKIP() << "the file system of " << dir_ << " refuses extended attributes (errno " << errno
                     << ")";
    }
    for (const bool together : {false, true}) {
        SCOPED_TRACE(together);
        if (together) {
            StagedFile a(Path("a.csv"));
            StagedFile b(Path("b.png"));
            ASSERT_TRUE(a.Write("neu a\n").ok);
            ASSERT_TRUE(b.Write("neu b\n").ok);
            ASSERT_TRUE(Commit_together({&a, &b}).ok);
        } else {
            ASSERT_TRUE(Write_file_atomically(Path("a.csv"), "neu\n").ok);
        }
        // got is zero-filled, and a failed getxattr (n of -1) compares as an empty string.
        char got[64] = {};
        const ssize_t n = ::getxattr(Path("a.csv").c_str(), "user.mirafeld.kurs", got, sizeof got);
        EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), value);
    }
}

// Whether folder could be made append-only (entries may be added, none removed or renamed).
bool Make_append_only(const std::string& folder, bool on)
{
    // Reads the folder's flags, sets or clears the append-only flag, and writes them back. It
    // returns true only if the open and both ioctl calls succeed.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// In an append-only folder the writer can create temporary files but cannot rename or remove them.
// Every commit must fail with both targets unchanged and with each leftover file named in the
// reason.
TEST_F(AtomicWrite, HiddenFilesAFailureCannotRemoveAreNamed)
{
    Put(Path("a.csv"), "alt a\n");
    Put(Path("b.png"), "alt b\n");
    const std::set<std::string> names = Names();
    if (!Make_append_only(dir_, true)) {
        GTEST_SKIP() << "cannot make " << dir_ << " append-only (needs root on a file system with chattr +a)";
    }
    // Clears the append-only flag on every way out, including a failed ASSERT, so TearDown can
    // remove the folder.
    struct Undo {
        std::string folder;
        ~Undo() { Make_append_only(folder, false); }
    } undo{dir_};
    // Runs a single commit and a commit of two staged files together; the reason uses the singular
    // or the plural wording accordingly.
    for (const bool together : {false, true}) {
        SCOPED_TRACE(together);
        WriteResult r;
        if (together) {
            StagedFile a(Path("a.csv"));
            StagedFile b(Path("b.png"));
            ASSERT_TRUE(a.Write("neu a\n").ok);
            ASSERT_TRUE(b.Write("neu b\n").ok);
            r = Commit_together({&a, &b});
        } else {
            StagedFile a(Path("a.csv"));
            ASSERT_TRUE(a.Write("neu a\n").ok);
            r = a.Commit();
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(Slurp(Path("a.csv")), "alt a\n");
        EXPECT_EQ(Slurp(Path("b.png")), "alt b\n");
        // Every hidden file left in the folder is named in the reason.
        int left = 0;
        for (const std::string& name : Names()) {
            if (names.count(name) != 0) continue;
            ++left;
            EXPECT_NE(r.reason.find("\"" + Path(name) + "\""), std::string::npos) << name << ": " << r.reason;
        }
        EXPECT_GT(left, 0);
        EXPECT_NE(r.reason.find(together ? "konnten nicht entfernt werden." : "konnte nicht entfernt werden."),
                  std::string::npos)
            << r.reason;
        // The flag is lifted to remove the leftovers, then set again so the next round starts the
        // same way.
        ASSERT_TRUE(Make_append_only(dir_, false));
        for (const std::string& name : Names()) {
            if (names.count(name) == 0) ::unlink(Path(name).c_str());
        }
        ASSERT_TRUE(Make_append_only(dir_, true));
    }
}

// A program with threads of its own (as the window and the export tool have) that sends itself
// signal between the two renames of a pair.
int sent_between_renames = 0;
// Counts calls to Rename_then_signal, so the signal goes out right after the first rename whether
// or not it succeeded.
int renames_seen = 0;

int Rename_then_signal(const char* from, const char* to)
{
    const int result = ::rename(from, to);
    // The signal is raised between the first and second renames of the pair.
    if (++renames_seen == 1) ::kill(::getpid(), sent_between_renames);
    return result;
}

// For each signal, a child with a second thread commits two staged files and signals itself after
// the first rename. It must end by that signal, but only after both files are in place and no
// temporary file is left.
TEST_F(AtomicWrite, ASignalBetweenTheRenamesEndsTheProgramOnlyOnceBothAreInPlace)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(signal);
        Put(Path("a.csv"), "alt a\n");
        Put(Path("b.png"), "alt b\n");
        const pid_t child = ::fork();
        if (child == 0) {
            // Resets the disposition to the default inside the child.
            std::signal(signal, SIG_DFL);  // not ignored, whatever the test runner set
            Remove_staged_files_on_signals();
            int ends[2];
            if (::pipe(ends) != 0) ::_exit(3);
            // The thread blocks in read on a pipe nobody writes to, so it stays alive for the
            // whole commit as a candidate to receive the signal.
            std::thread busy([&ends] {  // could take the signal, were it not held
                char c;
                while (::read(ends[0], &c, 1) < 0 && errno == EINTR) {
                }
            });
            busy.detach();
            StagedFile a(Path("a.csv"));
            StagedFile b(Path("b.png"));
            if (!a.Write("neu a\n").ok || !b.Write("neu b\n").ok) ::_exit(3);
            sent_between_renames = signal;
            // Passes Rename_then_signal as the rename function, so the signal arrives between the
            // two renames.
            Commit_together({&a, &b}, Rename_then_signal);
            ::_exit(0);  // the held signal ends the program before this
        }
        int status = 0;
        // The child's end status tells how it finished: by the signal, or by the _exit after
        // Commit_together.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(Slurp(Path("a.csv")), "neu a\n");
        EXPECT_EQ(Slurp(Path("b.png")), "neu b\n");
        EXPECT_EQ(Names(), (std::set<std::string>{"a.csv", "b.png"}));
    }
}

}  // namespace
