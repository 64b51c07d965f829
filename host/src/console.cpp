// The console: one line a call, tagged with the object's class name, through
// the ConsoleSink that the host program installs (stderr without one).
#include "host_internal.hpp"

#include <cstdio>

namespace {

// Formats console messages and hands each to the installed sink, or to stderr when there is none.
// The public post and error calls and the host's own reports meet in console_vformat, which builds
// the text and passes it on to console_line. The sink pointer is shared by all of them.
host::ConsoleSink *sink = nullptr;

// The cut: a line holds at most this many bytes.
constexpr size_t LINE_MAX_BYTES = 32767;

} // namespace

namespace host {

// The sink is not owned, so it must outlive its use here; null brings stderr back.
void set_console_sink(ConsoleSink *s) {
    sink = s;
}

namespace detail {

const char *console_tag(const t_object *x) {
    if (!x || !object_live(x))
        return "";
    return x->o_class->c_sym->s_name;
}

void console_line(t_object *x, bool is_error, const std::string &text) {
    if (sink) {
        // The sink gets the bare text: the tag and the "error: " prefix are added only for stderr.
        sink->line(x, is_error, text);
        return;
    }
    const char *tag = console_tag(x);
    std::fprintf(stderr, "%s%s%s%s\n", tag, *tag ? ": " : "", is_error ? "error: " : "",
                 text.c_str());
}

void console_vformat(t_object *x, bool is_error, const char *fmt, va_list ap) {
    char buffer[LINE_MAX_BYTES + 1];
    // Longer text is cut to fit the buffer, and a null format gives an empty line.
    int n = std::vsnprintf(buffer, sizeof buffer, fmt ? fmt : "", ap);
    // After a formatting failure the buffer's contents cannot be relied on.
    if (n < 0)
        buffer[0] = '\0';
    console_line(x, is_error, std::string(buffer));
}

void console_printf(t_object *x, bool is_error, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    console_vformat(x, is_error, fmt, ap);
    va_end(ap);
}

void out_of_memory(const char *what_fmt, ...) {
    char what[256];
    va_list ap;
    va_start(ap, what_fmt);
    std::vsnprintf(what, sizeof what, what_fmt, ap);
    va_end(ap);
    console_printf(nullptr, true, "out of memory: %s", what);
}

} // namespace detail
} // namespace host

using namespace host::detail;

void object_post(t_object *x, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    console_vformat(x, false, fmt, ap);
    va_end(ap);
}

void object_error(t_object *x, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    console_vformat(x, true, fmt, ap);
    va_end(ap);
}

void post(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    console_vformat(nullptr, false, fmt, ap);
    va_end(ap);
}

void error(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    console_vformat(nullptr, true, fmt, ap);
    va_end(ap);
}
