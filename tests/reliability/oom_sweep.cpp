// The memory-fault sweep over whole scripts: each script runs once clean, to
// count the host allocations it makes (N), then once with each of them
// failing in turn. Every run is a forked process of its own, so that each
// starts as a fresh vokhost would (no bundle loaded, no splash shown yet).
// A run must
//   - end normally (no crash, no sanitizer report);
//   - lose no memory: LeakSanitizer finds no block that nothing points to,
//     and, when the run did what the clean run did (its output the same but
//     for errors and the losses below), the host holds no more blocks than
//     after the clean run once the script's boxes are freed and the windows
//     still open closed;
//   - leave every vok.dist store whole: "getkeys", "dump" and a match agree
//     on how many records it holds, and the key found is one of its keys;
//   - print what the clean run printed, up to the script line where the
//     output first differs, and that line's events must hold an error, where
//     a user learns that something was not done. The one loss
//     allowed without a word is the one vok.dist is made to take quietly:
//     when it cannot have the block for its key list or for the values of a
//     match, that message is not sent.
//
//   vok_oom_sweep [--stride K] [--only N] [--jobs J] [--quiet] SCRIPT...
//
// A script with a patcher beside it (NAME.vok and NAME.maxpat) runs after
// the patcher opens, as "vokhost NAME.maxpat NAME.vok" runs it. Each run has
// a folder of its own to run in, made anew (what a script writes, such as
// vok.dist's store file, must not reach a run beside it), and finds files
// to read there and then beside the script, as vokhost does.
// With --stride K only every Kth allocation fails (a sample); with --only N
// only the Nth (to look closer at one run: its output follows). Prints one
// line per script and the total of allocations failed; exit status 1 when a
// run broke one of the rules, 2 for a bad command line.
#include "allocation_fault.hpp"
#include "atom_text.hpp"
#include "outlet_recorder.hpp"
#include "format.hpp"
#include "patcher_file.hpp"
#include "patcher_open.hpp"
#include "runner.hpp"
#include "script.hpp"
#include "script_session.hpp"

#include "host_embed.hpp"
#include "host_testing.h"
#include "host_windows.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// LeakSanitizer's check, when the sweep is built with it. Fontconfig, which
// cairo draws text with, keeps caches it never frees: not ours to judge.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
extern "C" const char *__lsan_default_options() {
    return "print_suppressions=0";
}

namespace {

// ---- in the child: one run ------------------------------------------------

support::AllocationFault *armed = nullptr; // the run's fault, paused by the store check
std::vector<std::string> problems;         // what the store check found

// What one box sends and posts while the store check asks it.
struct Asked : host::OutletObserver, host::ConsoleSink {
    t_object *box = nullptr;
    std::vector<std::pair<long, std::vector<t_atom>>> sent; // outlet, atoms
    std::vector<t_symbol *> selectors;
    std::vector<std::string> posts;
    void message(t_object *obj, long outlet, t_symbol *sel, long argc,
                 const t_atom *argv) override {
        if (obj != box)
            return;
        sent.push_back({outlet, std::vector<t_atom>(argv, argv + argc)});
        selectors.push_back(sel);
    }
    void line(t_object *obj, bool, const std::string &text) override {
        if (obj == box)
            posts.push_back(text);
    }
    void clear() {
        sent.clear();
        selectors.clear();
        posts.clear();
    }
};

// Asks each vok.dist box standing at the end of the script how many records
// it holds, three ways, silently and with no allocation failing.
void check_stores(runner::Session &s) {
    if (armed)
        armed->pause();
    Asked asked;
    host::set_outlet_observer(&asked);
    host::set_console_sink(&asked);
    for (const std::string &name : s.box_names()) {
        t_object *box = s.box(name);
        t_symbol *cls = object_classname(box);
        if (!cls || std::strcmp(cls->s_name, "vok.dist") != 0)
            continue;
        asked.box = box;
        asked.clear();
        host_object_deliver(box, 0, gensym("getkeys"), 0, nullptr);
        std::vector<t_atom> keys;
        for (size_t i = 0; i < asked.sent.size(); ++i)
            if (asked.sent[i].first == 2 && asked.selectors[i] == gensym("keys"))
                keys = asked.sent[i].second;
        asked.clear();
        host_object_deliver(box, 1, gensym("dump"), 0, nullptr);
        long dumped = -1;
        for (const std::string &p : asked.posts)
            if (p.rfind("Number of items: ", 0) == 0)
                dumped = std::atol(p.c_str() + 17);
        // Every value and the closest key, whatever k and radius the script
        // left.
        t_atom zero = support::long_atom(0);
        host_object_deliver(box, 0, gensym("k"), 1, &zero);
        host_object_deliver(box, 0, gensym("radius"), 1, &zero);
        asked.clear();
        t_atom input[3] = {support::float_atom(1), support::float_atom(2), support::float_atom(3)};
        host_object_deliver(box, 0, gensym("list"), 3, input);
        long values = -1;
        bool key_known = keys.empty();
        for (size_t i = 0; i < asked.sent.size(); ++i) {
            const auto &m = asked.sent[i];
            if (m.first == 1)
                values = long(m.second.size());
            if (m.first == 0) {
                t_atom key =
                    m.second.empty() ? support::sym_atom(asked.selectors[i]->s_name) : m.second[0];
                for (const t_atom &k : keys)
                    key_known = key_known || support::same_atom(k, key);
            }
        }
        long n = long(keys.size());
        bool ok = dumped == n && (n == 0 ? values == -1 : values == n) && key_known;
        if (!ok)
            problems.push_back("box \"" + name + "\": getkeys gives " + std::to_string(n) +
                               " keys, dump " + std::to_string(dumped) + " items, a match " +
                               std::to_string(values) + " values" +
                               (key_known ? "" : ", and a key that is not stored"));
    }
    host::set_console_sink(&s);
    host::set_outlet_observer(&s);
    if (armed)
        armed->resume();
}

runner::Registration store_check{runner::Hook(check_stores), true};

struct Report {
    int status = -1;
    long allocations = 0;
    bool fired = false;
    long live_after = 0;
    bool lost = false; // LeakSanitizer found lost blocks
    std::vector<std::string> problems;
    std::string output;
};

void write_report(int fd, const Report &r) {
    std::ostringstream o;
    o << r.status << "\n"
      << r.allocations << "\n"
      << r.fired << "\n"
      << r.live_after << "\n"
      << r.lost << "\n"
      << r.problems.size() << "\n";
    for (const std::string &p : r.problems)
        o << p << "\n";
    o << r.output.size() << "\n" << r.output;
    std::string s = o.str();
    for (size_t done = 0; done < s.size();) {
        ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n <= 0)
            _exit(3);
        done += size_t(n);
    }
}

bool read_report(const std::string &s, Report *r) {
    std::istringstream in(s);
    size_t n = 0, size = 0;
    if (!(in >> r->status >> r->allocations >> r->fired >> r->live_after >> r->lost >> n))
        return false;
    in.ignore(1);
    for (size_t i = 0; i < n; ++i) {
        std::string line;
        std::getline(in, line);
        r->problems.push_back(line);
    }
    if (!(in >> size))
        return false;
    in.ignore(1);
    r->output.resize(size);
    in.read(&r->output[0], std::streamsize(size));
    return size_t(in.gcount()) == size;
}

const patcher_file::Result *beside = nullptr; // the script's patcher, read
std::string beside_path;                      // and its file

void open_beside(runner::Session &s) {
    patcher_open::open(s, beside->patcher, beside->problems, "", beside_path,
                       [&s](const std::string &text) { s.fail(text); });
}

// Runs of one script go side by side (--jobs), and a script may write and
// read back a file by a relative name: each run works in a folder of its
// own, so that one run never reads what another is writing.
[[noreturn]] void run_child(int fd, const std::string &text, long nth) {
    char folder[] = "oom-run-XXXXXX";
    const bool own_folder = mkdtemp(folder) && chdir(folder) == 0;
    Report r;
    {
        support::AllocationFault fault(nth);
        armed = &fault;
        support::ScriptRun run =
            support::run_script(text, true, true, beside ? open_beside : nullptr);
        fault.pause();
        armed = nullptr;
        r.status = run.status;
        r.output = run.output;
        r.allocations = fault.attempts();
        r.fired = fault.fired();
    }
    for (const host::WindowInfo &w : host::open_windows())
        object_free(w.patcher);
    host_drain_queue();
    r.live_after = support::live_blocks();
    r.problems = problems;
    if (__lsan_do_recoverable_leak_check)
        r.lost = __lsan_do_recoverable_leak_check() != 0;
    write_report(fd, r);
    close(fd);
    if (own_folder && chdir("..") == 0) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Without the process's exit handlers: the leak checker looks at the
    // host's own memory, counted above, and the bundles stay loaded.
    std::fflush(nullptr);
    _exit(0);
}

// ---- in the parent -------------------------------------------------------------

struct Child {
    pid_t pid;
    int fd;
    long nth;
    std::string got;
    std::string folder; // where it runs, its own
};

// Each run in a fresh folder of its own, removed when it is over: what one
// run writes (a store file) never reaches the runs beside it or after it,
// which would then take other ways and make other allocations.
Child start(const std::string &text, long nth) {
    char folder[] = "run-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("vok_oom_sweep: mkdtemp");
        std::exit(2);
    }
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("vok_oom_sweep: pipe");
        std::exit(2);
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("vok_oom_sweep: fork");
        std::exit(2);
    }
    if (pid == 0) {
        close(fds[0]);
        if (chdir(folder) != 0) {
            std::perror("vok_oom_sweep: chdir");
            _exit(2);
        }
        run_child(fds[1], text, nth);
    }
    close(fds[1]);
    return Child{pid, fds[0], nth, "", folder};
}

// Reads the child's report to its end and waits for it; false (with why)
// when it did not end normally.
bool finish(Child &c, Report *r, std::string *why) {
    char buf[65536];
    for (;;) {
        ssize_t n = read(c.fd, buf, sizeof buf);
        if (n > 0) {
            c.got.append(buf, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    close(c.fd);
    int st = 0;
    while (waitpid(c.pid, &st, 0) < 0 && errno == EINTR) {
    }
    std::error_code ignored;
    std::filesystem::remove_all(c.folder, ignored);
    if (WIFSIGNALED(st)) {
        *why = "crashed (signal " + std::to_string(WTERMSIG(st)) + ")";
        return false;
    }
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0 || !read_report(c.got, r)) {
        *why = "ended abnormally (exit status " + std::to_string(WEXITSTATUS(st)) +
               "; a sanitizer report is above)";
        return false;
    }
    return true;
}

std::vector<std::string> lines_of(const std::string &s) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

bool is_error_event(const std::string &line) {
    return line.rfind("{\"type\":\"error\"", 0) == 0;
}

// The runs echo their lines: an event belongs to the script line echoed last
// before it (or to the opening of the patcher, before the first).
bool is_line_event(const std::string &line) {
    return line.rfind("{\"type\":\"line\"", 0) == 0;
}

// Whether the events of the script line that event k belongs to hold an error.
bool line_says_so(const std::vector<std::string> &events, size_t k) {
    size_t from = k < events.size() ? k : events.size();
    while (from > 0 && !is_line_event(events[from - 1]))
        --from;
    for (size_t i = from; i < events.size() && (i == from || !is_line_event(events[i])); ++i)
        if (is_error_event(events[i]))
            return true;
    return false;
}

void add_quiet_losses(const std::string &name, std::vector<std::string> *prefixes) {
    for (int outlet : {1, 2})
        prefixes->push_back("{\"type\":\"out\",\"obj\":" + format::json_string(name) +
                            ",\"outlet\":" + std::to_string(outlet) + ",");
}

// The vok.dist boxes of a patcher and its subpatchers, named as vokhost
// names them (obj-3, obj-3/obj-1).
void patcher_quiet_losses(const patcher_file::Patcher &p, const std::string &prefix,
                          std::vector<std::string> *prefixes) {
    for (const patcher_file::Box &b : p.boxes) {
        if (b.maxclass == "newobj" && (b.text == "vok.dist" || b.text.rfind("vok.dist ", 0) == 0))
            add_quiet_losses(prefix + b.id, prefixes);
        if (b.patcher)
            patcher_quiet_losses(*b.patcher, prefix + b.id + "/", prefixes);
    }
}

// The beginnings of the events that may go missing without an error: the
// key lists (outlet 2) and values (outlet 1) of the vok.dist boxes.
std::vector<std::string> quiet_losses(const std::string &script,
                                      const patcher_file::Result *patcher) {
    std::vector<std::string> prefixes;
    for (const std::string &line : lines_of(script)) {
        script::Parsed p = script::parse_line(line);
        if (p.ok && p.command.kind == script::Command::NEW && p.command.class_name == "vok.dist")
            add_quiet_losses(p.command.name, &prefixes);
    }
    if (patcher)
        patcher_quiet_losses(patcher->patcher, "", &prefixes);
    return prefixes;
}

bool may_be_lost(const std::string &event, const std::vector<std::string> &quiet) {
    for (const std::string &prefix : quiet)
        if (event.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// Why a run with a failed allocation broke the rules, or "".
std::string judge(const Report &clean, const Report &r, const std::vector<std::string> &quiet) {
    if (!r.problems.empty())
        return "a store is not whole: " + r.problems[0];
    if (!r.fired)
        return "no allocation failed";
    if (r.lost)
        return "LeakSanitizer found memory lost (its report is above)";
    std::vector<std::string> want = lines_of(clean.output), got = lines_of(r.output);
    // The same run but for errors and quiet losses: it must give back all.
    std::vector<std::string> done, clean_done;
    for (const std::string &l : got)
        if (!is_error_event(l) && !may_be_lost(l, quiet))
            done.push_back(l);
    for (const std::string &l : want)
        if (!may_be_lost(l, quiet))
            clean_done.push_back(l);
    if (done == clean_done && r.live_after > clean.live_after)
        return std::to_string(r.live_after - clean.live_after) +
               " more blocks of host memory left than by the clean run";
    size_t i = 0, j = 0;
    bool lost = false;
    for (;;) {
        while (i < want.size() && j < got.size() && want[i] == got[j])
            ++i, ++j;
        if (i < want.size() && may_be_lost(want[i], quiet)) {
            ++i; // not sent, as vok.dist does when memory runs out
            lost = true;
            continue;
        }
        break;
    }
    if (i == want.size() && j == got.size()) {
        if (r.status != clean.status && !lost)
            return "the same output, but exit status " + std::to_string(r.status);
        return "";
    }
    if (line_says_so(got, j))
        return "";
    return "line " + std::to_string(j + 1) +
           " of the output differs, and no error of its script line says why:\n" +
           "    clean: " + (i < want.size() ? want[i] : "(nothing)") + "\n" +
           "    here:  " + (j < got.size() ? got[j] : "(nothing)");
}

bool read_file(const std::string &path, std::string *text) {
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return false;
    std::ostringstream o;
    o << f.rdbuf();
    *text = o.str();
    return true;
}

} // namespace

int main(int argc, char **argv) {
    long stride = 1, jobs = 1, only = 0;
    bool brief = false;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--stride" || a == "--jobs" || a == "--only") && i + 1 < argc) {
            long v = std::atol(argv[++i]);
            if (v < 1) {
                std::fprintf(stderr, "vok_oom_sweep: %s needs a number 1 or more\n", a.c_str());
                return 2;
            }
            (a == "--stride" ? stride : a == "--jobs" ? jobs : only) = v;
        } else if (a == "--quiet") {
            brief = true;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr,
                         "usage: vok_oom_sweep [--stride K] [--only N] [--jobs J] [--quiet] "
                         "SCRIPT...\n");
            return 2;
        } else {
            scripts.push_back(a);
        }
    }
    host::set_search_path({VOK_EXTERNALS_DIR});

    long total = 0, broken = 0;
    for (const std::string &path : scripts) {
        std::string text;
        if (!read_file(path, &text)) {
            std::fprintf(stderr, "vok_oom_sweep: cannot read %s\n", path.c_str());
            return 2;
        }
        std::string patcher_path = path.substr(0, path.size() - 4) + ".maxpat";
        patcher_file::Result patcher;
        beside = nullptr;
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".vok") == 0 &&
            std::ifstream(patcher_path)) {
            patcher = patcher_file::read(patcher_path);
            if (!patcher.ok) {
                std::fprintf(stderr, "vok_oom_sweep: cannot open %s: %s\n", patcher_path.c_str(),
                             patcher.error.c_str());
                return 2;
            }
            beside = &patcher;
            beside_path = patcher_path;
        }
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
        host::set_file_search_path({folder.string()});
        std::vector<std::string> quiet = quiet_losses(text, beside);
        Child first = start(text, 0);
        Report clean;
        std::string why;
        if (!finish(first, &clean, &why)) {
            std::printf("%s: the clean run %s\n", path.c_str(), why.c_str());
            ++broken;
            continue;
        }
        long failed_here = 0, broken_here = 0;
        std::vector<Child> running;
        long next = 1;
        if (only)
            next = only;
        long last = only ? only : clean.allocations;
        auto collect = [&](Child &c) {
            Report r;
            std::string problem;
            if (!finish(c, &r, &problem))
                problem = problem.empty() ? "ended abnormally" : problem;
            else
                problem = judge(clean, r, quiet);
            if (only)
                std::printf("%s", r.output.c_str());
            ++failed_here;
            if (!problem.empty()) {
                ++broken_here;
                if (broken_here <= 5 || std::getenv("VOK_OOM_SWEEP_ALL"))
                    std::printf("%s: allocation %ld of %ld failing: %s\n", path.c_str(), c.nth,
                                clean.allocations, problem.c_str());
            }
        };
        while (next <= last || !running.empty()) {
            while (next <= last && long(running.size()) < jobs) {
                running.push_back(start(text, next));
                next += stride;
            }
            collect(running.front());
            running.erase(running.begin());
        }
        total += failed_here;
        broken += broken_here;
        if (!brief || broken_here)
            std::printf("%s: %ld allocations, %ld of them failed in turn: %s\n", path.c_str(),
                        clean.allocations, failed_here,
                        broken_here ? (std::to_string(broken_here) + " runs broke a rule").c_str()
                                    : "clean");
        std::fflush(stdout);
    }
    std::printf("%zu scripts, %ld allocations failed in turn, %ld runs broke a rule\n",
                scripts.size(), total, broken);
    return broken ? 1 : 0;
}
