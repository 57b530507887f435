// SPDX-License-Identifier: GPL-3.0-or-later
// Files replaced whole or left as they were, whatever the target is and wherever the write fails.
#include "fileio/atomic_write.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// Reads the whole file through its stream buffer. A path that cannot be opened yields an empty
// string, so a missing file shows up as a content mismatch in the test rather than an exception.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed ofstream truncates the file and is destroyed at the end of the statement, which
// flushes and closes it, so the bytes are on disk before the next line reads them.
void Put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Each test works in a fresh folder of its own, so Names() sees only what the test and the writer
// made there.
class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the six X characters in place, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/mirafeld-fileio-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // Removes the folder with everything still in it, including any temporary file a failing case
    // left behind.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Every name in the folder, hidden ones included (a left-over temporary file shows here).
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        DIR* d = ::opendir(dir_.c_str());
        // readdir gives entries in no fixed order, and collecting them into a std::set makes the
        // comparisons below independent of that order.
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        ::closedir(d);
        return names;
    }

    std::string dir_;
};

TEST_F(AtomicWrite, CreatesOrReplacesARegularFileKeepingItsPermissions)
{
    const WriteResult fresh = Write_file_atomically(Path("neu.csv"), "eins\n");
    ASSERT_TRUE(fresh.ok) << fresh.reason;
    EXPECT_EQ(Slurp(Path("neu.csv")), "eins\n");

    Put(Path("alt.csv"), "eine lange alte Zeile\n");
    ASSERT_EQ(::chmod(Path("alt.csv").c_str(), 0640), 0);
    // Uses the overload that hands the writer an ostream. The new content is shorter than the old
    // line, so any old bytes left past the new end would show up in the comparison.
    const WriteResult replaced =
        Write_file_atomically(Path("alt.csv"), [](std::ostream& out) { out << "zwei\n"; });
    ASSERT_TRUE(replaced.ok) << replaced.reason;
    EXPECT_EQ(Slurp(Path("alt.csv")), "zwei\n");
    struct stat st;
    ASSERT_EQ(::stat(Path("alt.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(), (std::set<std::string>{"neu.csv", "alt.csv"}));
}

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
                  std::string::npos) << r.reason;
        EXPECT_NE(r.reason.find(c.reason_part), std::string::npos) << r.reason;
        // In the missing-folder case only the prefix and the reason part are required, and the
        // check's reason is not compared with the write's.
        if (c.path.find("fehlt") == std::string::npos) {
            EXPECT_EQ(check.reason, r.reason);  // refused before any file is made
        }
    }
    struct stat st;
    ASSERT_EQ(::lstat(Path("zum-ordner").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // Neither refused write left anything new in the test folder, and the link and the folder are
    // still there.
    EXPECT_EQ(Names(), (std::set<std::string>{"ordner", "zum-ordner"}));
}

// Runs write in a child whose files may not grow beyond limit bytes (SIGXFSZ ignored, so the
// write fails with EFBIG) and returns the reason the child reports ("" on success).
std::string Write_under_size_limit(const std::string& path, rlim_t limit)
{
    // The pipe carries the child's failure reason back to the parent, which reads until end of
    // file.
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        // With SIGXFSZ ignored, a write past the limit returns an error instead of killing the
        // child, so the writer gets to report its reason.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // 100000 bytes is far above the 4096-byte limit the test passes, so the write must fail
        // part way.
        const WriteResult r = Write_file_atomically(path, std::string(100000, 'x'));
        const std::string reason = r.ok ? "" : r.reason;
        // The parent does not look at the exit status; only the bytes read from the pipe count.
        if (::write(pipe_fds[1], reason.data(), reason.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string reason;
    char buffer[512];
    // Reaches end of file only when the child has exited and closed its write end, because the
    // parent closed its own copy above.
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) reason.append(buffer, n);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return reason;
}

// Three targets are tried: the existing file, a link to it, and a name that does not exist yet.
// Each write must fail as too large, leave the old content, and leave no temporary file beside the
// two names.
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

// The inner scope destroys both staged files without a commit, so a's temporary file must be gone
// and a.csv must keep its old content.
TEST_F(AtomicWrite, StagedFilesAreOnlyInPlaceWhenCommitted)
{
    Put(Path("a.csv"), "alt a\n");
    {
        StagedFile a(Path("a.csv"));
        StagedFile b(Path("fehlt/b.png"));
        ASSERT_TRUE(a.Write("neu a\n").ok);
        EXPECT_FALSE(b.Write("neu b\n").ok);
        EXPECT_EQ(Names().size(), 2u);  // a.csv and a's temporary file
    }  // b failed: a is never committed
    EXPECT_EQ(Slurp(Path("a.csv")), "alt a\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.csv"}));

    StagedFile a(Path("a.csv"));
    StagedFile c(Path("c.csv"));
    ASSERT_TRUE(a.Write("neu a\n").ok);
    ASSERT_TRUE(c.Write("neu c\n").ok);
    // Staging alone leaves the target untouched; only Commit() puts the new content in place.
    EXPECT_EQ(Slurp(Path("a.csv")), "alt a\n");
    ASSERT_TRUE(a.Commit().ok);
    ASSERT_TRUE(c.Commit().ok);
    EXPECT_EQ(Slurp(Path("a.csv")), "neu a\n");
    EXPECT_EQ(Slurp(Path("c.csv")), "neu c\n");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.csv", "c.csv"}));
}

}  // namespace
