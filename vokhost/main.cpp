// vokhost's command line: the options, the folders the externals are looked
// for in, and the script to run.
#include "runner.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

void usage(std::FILE *to) {
    std::fprintf(to, "usage: vokhost [--json] [--echo] [--path DIR]...");
    for (const runner::OptionSpec &o : runner::hooks().options)
        std::fprintf(to, " [%s%s%s]", o.name.c_str(), o.value_name.empty() ? "" : " ",
                     o.value_name.c_str());
    std::fprintf(to, " [SCRIPT]\n"
                     "Runs SCRIPT (stdin without it), one command a line:\n"
                     "  new NAME CLASS [ARGS...]\n"
                     "  send NAME INLET [ATOMS...]\n"
                     "  connect NAME OUTLET NAME INLET\n"
                     "  free NAME\n"
                     "  dblclick NAME\n"
                     "  wait MS\n"
                     "  attrs NAME\n");
    for (const runner::CommandSpec &c : runner::hooks().commands)
        std::fprintf(to, "  %s\n", c.usage.c_str());
    std::fprintf(to, "Options:\n"
                     "  --json      print events as JSON, one object a line\n"
                     "  --echo      print each line of the script before its events\n"
                     "  --path DIR  look for externals in DIR (repeatable; replaces the\n"
                     "              externals of this build or install)\n");
    for (const runner::OptionSpec &o : runner::hooks().options)
        std::fprintf(to, "  %s %s  %s\n", o.name.c_str(), o.value_name.c_str(), o.help.c_str());
}

int bad_usage(const std::string &why) {
    std::fprintf(stderr, "vokhost: %s\n", why.c_str());
    usage(stderr);
    return 2;
}

// The externals next to this program: those of its build tree
// (bin/../externals) or of its install (bin/../lib/vok.descriptors/externals).
std::vector<std::string> own_externals() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    fs::path prefix = exe.parent_path().parent_path();
    std::vector<std::string> dirs;
    for (const fs::path &d :
         {prefix / "externals", prefix / "lib" / "vok.descriptors" / "externals"})
        if (fs::is_directory(d, ec))
            dirs.push_back(d.string());
    return dirs;
}

// Why fd cannot be read as a script, or "".
std::string not_a_script(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return std::strerror(errno);
    if (S_ISDIR(st.st_mode))
        return "it is a folder";
    return "";
}

} // namespace

int main(int argc, char **argv) {
    bool json = false;
    bool echo = false;
    bool have_paths = false;
    std::vector<std::string> paths;
    std::string script;
    bool have_script = false;
    bool options_done = false;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
            if (have_script)
                return bad_usage("more than one script: " + script + ", " + arg);
            script = arg;
            have_script = true;
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--json") {
            json = true;
            continue;
        }
        if (arg == "--echo") {
            echo = true;
            continue;
        }
        // --name VALUE or --name=VALUE
        std::string name = arg, value;
        bool inline_value = false;
        size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }
        const runner::OptionSpec *option = runner::find_option(name);
        bool takes_value = name == "--path" || (option && !option->value_name.empty());
        if (name != "--path" && !option)
            return bad_usage("unknown option " + name);
        if (takes_value && !inline_value) {
            if (i + 1 >= argc)
                return bad_usage(name + " needs a value");
            value = argv[++i];
        } else if (!takes_value && inline_value) {
            return bad_usage(name + " takes no value");
        }
        if (name == "--path") {
            paths.push_back(value);
            have_paths = true;
            continue;
        }
        std::string why;
        if (!option->apply(value, &why))
            return bad_usage(name + ": " + why);
    }

    host::set_search_path(have_paths ? paths : own_externals());

    int fd = STDIN_FILENO;
    std::string shown = "the standard input";
    if (have_script && script != "-") {
        fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return bad_usage("cannot read " + script + ": " + std::strerror(errno));
        shown = script;
    }
    std::string why = not_a_script(fd);
    if (!why.empty())
        return bad_usage("cannot read " + shown + ": " + why);

    int status;
    runner::Printer printer(json, stdout, echo);
    try {
        script::LineReader in(fd);
        runner::Session session(printer);
        status = session.run(in);
    } catch (const std::bad_alloc &) {
        std::fflush(stdout);
        std::fprintf(stderr, "vokhost: out of memory\n");
        return 1;
    }
    if (fd != STDIN_FILENO)
        ::close(fd);
    if (!printer.write_error().empty()) {
        std::fprintf(stderr, "vokhost: cannot write the output: %s\n",
                     printer.write_error().c_str());
        return 1;
    }
    return status;
}
