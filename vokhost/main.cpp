// vokhost's command line: the options, the folders the externals are looked
// for in, and the script to run.
#include "patcher_file.hpp"
#include "patcher_open.hpp"
#include "refpage.hpp"
#include "runner.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void usage(std::FILE *to) {
    std::fprintf(to, "usage: vokhost [--json] [--path DIR]...");
    for (const runner::OptionSpec &o : runner::hooks().options)
        std::fprintf(to, " [%s%s%s]", o.name.c_str(), o.value_name.empty() ? "" : " ",
                     o.value_name.c_str());
    std::fprintf(to, " [PATCHER.maxpat|.maxhelp] [SCRIPT]\n"
                     "Opens PATCHER, when given, then runs SCRIPT (- for stdin; without\n"
                     "either, stdin), one command a line:\n"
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

} // namespace

int main(int argc, char **argv) {
    bool json = false;
    bool have_paths = false;
    std::vector<std::string> paths;
    std::string script, patcher;
    bool have_script = false;
    bool options_done = false;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (options_done || arg == "-" || arg.empty() || arg[0] != '-') {
            // A patcher comes first, before any script.
            if (!have_script && patcher.empty() && patcher_file::is_patcher_path(arg)) {
                patcher = arg;
                continue;
            }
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

    if (refpage::asked()) {
        if (have_script || !patcher.empty())
            return bad_usage("--refpage takes no patcher and no script");
        host::set_search_path(have_paths ? paths : own_externals());
        return refpage::run();
    }

    // A patcher that cannot be read stops the run before anything loads.
    patcher_file::Result opened;
    if (!patcher.empty()) {
        opened = patcher_file::read(patcher);
        if (!opened.ok) {
            std::fprintf(stderr, "vokhost: cannot open %s: %s\n", patcher.c_str(),
                         opened.error.c_str());
            return 2;
        }
    }

    host::set_search_path(have_paths ? paths : own_externals());

    std::ifstream file;
    if (have_script && script != "-") {
        file.open(script);
        if (!file)
            return bad_usage("cannot read " + script + ": " + std::strerror(errno));
    }
    std::istream &in = file.is_open() ? static_cast<std::istream &>(file) : std::cin;
    // A file the script names for reading is looked for in the current
    // folder, then beside the script.
    if (file.is_open()) {
        std::error_code ec;
        fs::path folder = fs::absolute(script, ec).parent_path();
        if (!ec)
            host::set_file_search_path({folder.string()});
    }

    runner::Printer printer(json, stdout);
    runner::Session session(printer);
    if (patcher.empty())
        return session.run(in);
    // With a patcher and no script, the patcher runs alone.
    return session.run(have_script ? &in : nullptr, [&](runner::Session &s) {
        patcher_open::open(s, opened.patcher, opened.problems, "",
                           [&s](const std::string &text) { s.fail(text); });
    });
}
