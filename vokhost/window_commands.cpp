// The runner's window commands and events:
//
//   windows                      each open window, front first: title, rect,
//                                how it is shown, and its boxes
//   screenshot DIR               one PNG per open window, DIR/TITLE.png
//   mouse dblclick TITLE X Y     a double-click at X,Y of the window TITLE
//   --display X,Y,W,H            the primary display's work area
//                                (default 0,22,1440,856)
//
// Windows opening and closing print as events:
//   {"type":"window","event":"open"|"close","title":TITLE,"rect":[x,y,w,h]}
//   window open "TITLE" [x y w h]                                  (text mode)
#include "runner.hpp"

#include "host_windows.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

std::string json_rect(const t_rect &r) {
    return "[" + runner::Printer::json_number(r.x) + "," + runner::Printer::json_number(r.y) + "," +
           runner::Printer::json_number(r.width) + "," + runner::Printer::json_number(r.height) +
           "]";
}

std::string text_rect(const t_rect &r) {
    return "[" + runner::Printer::json_number(r.x) + " " + runner::Printer::json_number(r.y) + " " +
           runner::Printer::json_number(r.width) + " " + runner::Printer::json_number(r.height) +
           "]";
}

std::string json_text(const std::string &s) {
    return format::json_string(s);
}

// Prints windows opening and closing while a script runs.
class WindowEvents : public host::WindowSink {
  public:
    // Set by the start hook and cleared by the finish hook below; while it is null, events are
    // dropped.
    runner::Session *session = nullptr;

    void opened(const host::WindowInfo &w) override { print("open", w); }
    void closed(const host::WindowInfo &w) override { print("close", w); }

  private:
    void print(const char *what, const host::WindowInfo &w) {
        if (!session) {
            return;
        }
        // The field values go in as finished JSON (quoted strings, an array for the rect); the
        // last argument is the same event as a text line.
        session->printer().event("window",
                                 {{"event", json_text(what)},
                                  {"title", json_text(w.title)},
                                  {"rect", json_rect(w.rect)}},
                                 std::string("window ") + what + " " + json_text(w.title) + " " +
                                     text_rect(w.rect));
    }
};

WindowEvents window_events;

// Builds both forms of the output in one pass over the boxes: jboxes is a JSON array, tboxes the
// tail of the text line.
void run_windows(runner::Session &s, const std::vector<script::Word> &args) {
    if (!args.empty()) {
        return s.line_error("usage: windows");
    }
    for (const host::WindowInfo &w : host::open_windows()) {
        host::WindowFlags f = host::window_flags(w.patcher);
        std::string jboxes = "[", tboxes;
        for (const host::BoxInfo &b : host::window_boxes(w.patcher)) {
            // jboxes starts as "[", so a longer string means a box is already in it and a
            // separator is due. tboxes follows the same test, giving " toggle [x y w h], comment
            // [x y w h] "hi"" for two boxes.
            if (jboxes.size() > 1) {
                jboxes += ",";
                tboxes += ",";
            }
            jboxes += "{\"class\":" + json_text(b.maxclass) + ",\"rect\":" + json_rect(b.rect);
            tboxes += " " + b.maxclass + " " + text_rect(b.rect);
            // Only comment boxes carry their text, so a reader of the JSON must expect the "text"
            // key to be absent on others.
            if (b.maxclass == "comment") {
                jboxes += ",\"text\":" + json_text(b.text);
                tboxes += " " + json_text(b.text);
            }
            jboxes += "}";
        }
        jboxes += "]";
        // The text form names only departures from a plain window: a missing title bar, topmost,
        // noedit. The JSON form below gives all three flags each time.
        std::string shown = std::string(f.titlebar ? "" : " notitle") +
                            (f.topmost ? " topmost" : "") + (f.noedit ? " noedit" : "");
        s.printer().event("windows",
                          {{"title", json_text(w.title)},
                           {"rect", json_rect(w.rect)},
                           {"titlebar", f.titlebar ? "true" : "false"},
                           {"topmost", f.topmost ? "true" : "false"},
                           {"noedit", f.noedit ? "true" : "false"},
                           {"boxes", jboxes}},
                          "windows: " + json_text(w.title) + " " + text_rect(w.rect) + shown + ":" +
                              tboxes);
    }
}

// A window's title as a file name: letters, digits, '-', '_' and '.' kept,
// anything else '_', so that no title can lead the file out of DIR.
std::string file_name_of(const std::string &title) {
    std::string name;
    // Works byte by byte, so a UTF-8 letter of two bytes becomes two underscores. unsigned char
    // keeps bytes above 127 from turning negative in the comparisons.
    for (unsigned char c : title) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
        name += keep ? char(c) : '_';
    }
    // An empty title becomes "_", and a leading dot is covered so that the file is neither hidden
    // nor a relative step: "../a b" turns into ".._a_b" and then "_.._a_b".
    if (name.empty() || name[0] == '.') {
        name.insert(name.begin(), '_');
    }
    return name;
}

// Writes the open windows one after another. A bad argument or folder ends the command, while a
// window that fails to render is reported and the rest still go ahead. DIR must be a symbol, so a
// folder named 5 has to be written in quotes.
void run_screenshot(runner::Session &s, const std::vector<script::Word> &args) {
    if (args.size() != 1 || args[0].kind != script::Word::SYMBOL || args[0].s.empty()) {
        return s.line_error("usage: screenshot DIR");
    }
    namespace fs = std::filesystem;
    fs::path dir(args[0].s);
    std::error_code ec;
    // A folder that already exists leaves ec clear, so repeating the command with the same DIR is
    // no error.
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        return s.line_error("screenshot: cannot make folder " + args[0].s);
    }
    std::set<std::string> taken;
    for (const host::WindowInfo &w : host::open_windows()) {
        std::string base = file_name_of(w.title), name = base;
        // Different titles can share a file name ("a b" and "a/b" both give a_b), so later ones
        // get a number: a_b, a_b-2, a_b-3. The loop tests each candidate, since a window may
        // really be titled "a_b-2".
        for (int n = 2; taken.count(name); ++n) {
            name = base + "-" + std::to_string(n);
        }
        taken.insert(name);
        std::string file = (dir / (name + ".png")).string();
        std::string error;
        if (!host::render_window_png(w.patcher, file, &error)) {
            s.line_error("screenshot: " + error);
            continue;
        }
        s.printer().event("screenshot", {{"title", json_text(w.title)}, {"file", json_text(file)}},
                          "screenshot " + json_text(w.title) + ": " + file);
    }
}

// Reads an int or a float as a double; a symbol is refused, even one that spells a number, such as
// a quoted "5". *v is meaningful only when this returns true.
bool number_of(const script::Word &w, double *v) {
    if (w.kind == script::Word::LONG) {
        *v = double(w.l);
    } else if (w.kind == script::Word::FLOAT) {
        *v = w.f;
    } else {
        return false;
    }
    // Infinity can get this far as a float word too large for a double, so it is refused here
    // before it becomes a coordinate.
    return std::isfinite(*v);
}

void run_mouse(runner::Session &s, const std::vector<script::Word> &args) {
    const char *usage = "usage: mouse dblclick TITLE X Y";
    double x = 0, y = 0;
    // The size test comes first because the tests after it index args. x and y are filled in as a
    // side effect of the same condition.
    if (args.size() != 4 || args[0].kind != script::Word::SYMBOL || args[0].s != "dblclick" ||
        !number_of(args[2], &x) || !number_of(args[3], &y)) {
        return s.line_error(usage);
    }
    // a title reads as the word was written, a number among them
    const script::Word &t = args[1];
    // A numeric word holds its value, not its spelling, so the title is rebuilt from that value: 5
    // gives "5". Quoting the title in the script makes it a symbol and keeps its exact text.
    std::string title = t.kind == script::Word::SYMBOL ? t.s
                        : t.kind == script::Word::LONG ? std::to_string(t.l)
                                                       : format::max_float(t.f);
    t_object *window = host::find_window(title);
    if (!window) {
        return s.line_error("mouse: no open window " + json_text(title));
    }
    // NO_BOX is the one result reported as an error; any other ends the command without a message.
    if (host::window_double_click(window, x, y, 0) == host::ClickResult::NO_BOX) {
        return s.line_error("mouse: no box at " + runner::Printer::json_number(x) + " " +
                            runner::Printer::json_number(y) + " of " + json_text(title));
    }
}

// "X,Y,W,H": four finite numbers, the width and height above zero.
bool parse_display(const std::string &value, t_rect *r, std::string *error) {
    double v[4];
    const char *p = value.c_str();
    for (int i = 0; i < 4; ++i) {
        char *end = nullptr;
        // strtod sets errno on a range error but never clears it, so a stale value would reject a
        // good number.
        errno = 0;
        v[i] = std::strtod(p, &end);
        // The first three numbers must end at a comma and the fourth at the end of the string.
        // "0,22,1440,856" passes; "0,22,1440" fails at the third number and "0,22,1440,856,7" at
        // the fourth.
        if (end == p || errno || !std::isfinite(v[i]) || (i < 3 ? *end != ',' : *end != '\0')) {
            *error = "--display wants X,Y,W,H (four numbers), not " + value;
            return false;
        }
        p = end + 1;
    }
    if (v[2] <= 0 || v[3] <= 0) {
        *error = "--display: the width and height must be above 0";
        return false;
    }
    *r = t_rect{v[0], v[1], v[2], v[3]};
    return true;
}

// These objects are built during static initialization, before main, which is how the commands,
// the option and the hooks reach the runner although everything here has internal linkage.
runner::Registration windows_command{runner::CommandSpec{"windows", "windows", run_windows}};
runner::Registration screenshot_command{
    runner::CommandSpec{"screenshot", "screenshot DIR", run_screenshot}};
runner::Registration mouse_command{
    runner::CommandSpec{"mouse", "mouse dblclick TITLE X Y", run_mouse}};
runner::Registration display_option{runner::OptionSpec{
    "--display", "X,Y,W,H", "the primary display's work area (default 0,22,1440,856)",
    [](const std::string &value, std::string *error) {
        t_rect r;
        // On failure r is left unset and the reason is in *error, so the work area stays as it
        // was.
        if (!parse_display(value, &r, error)) {
            return false;
        }
        host::set_display_workarea(r);
        return true;
    }}};
runner::Registration window_events_start{runner::Hook([](runner::Session &s) {
    // The session is set before the sink is installed, so the first window reported already has a
    // printer to go to.
    window_events.session = &s;
    host::set_window_sink(&window_events);
})};
runner::Registration window_events_finish{runner::Hook([](runner::Session &) {
                                              // Undoes the start hook in reverse: the sink goes
                                              // first, then the pointer, so that window_events
                                              // keeps no pointer to a session that has ended.
                                              host::set_window_sink(nullptr);
                                              window_events.session = nullptr;
                                          }),
                                          true};

} // namespace
