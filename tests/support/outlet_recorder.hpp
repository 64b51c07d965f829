// The one recorder of what leaves outlets, for tests, fuzz harnesses and
// benchmarks: a box of the class "support.recorder" that takes every message
// through "anything" (A_GIMME), so that each arrives with the selector it was
// sent with ("int" with its number, "bang" with none). Each arrival is noted
// in arrivals() as "TAG@INLET:SELECTOR ATOMS" ("TAG@" only with a tag), unless
// the recorder is quiet, and then handed to its hook. Every arrival is also
// counted, at the cost of a few additions, so that a benchmark can use a
// quiet recorder as its sink.
//
// OutletLog puts a quiet recorder at the end of every outlet of a box and
// keeps what arrives, outlet by outlet, in order. Console captures the
// console while it lives.
#ifndef SUPPORT_OUTLET_RECORDER_HPP
#define SUPPORT_OUTLET_RECORDER_HPP

#include "host_api.h"
#include "host_embed.hpp"
#include "host_testing.h"

#include <functional>
#include <string>
#include <vector>

namespace support {

struct t_recorder {
    t_object ob;
    long in;
    void *proxies[4];
    t_outlet *outs[4]; // left to right
    long n_outlets;
    const char *tag; // noted before the inlet when set
    long number;     // the test's own (OutletLog: the outlet it listens to)
    bool quiet;      // not noted in arrivals()
    void (*hook)(t_recorder *x, t_symbol *s, long argc, t_atom *argv);
    void *user;
    // Counts since recorder_reset_counts. A list, an int or a float counts
    // its atoms and keeps its first one; any other message also counts its
    // selector, which it keeps as the first atom.
    long messages;
    long atoms;
    long last_count; // atoms of the last message
    t_atom first;    // first atom of the last message
};

// A recorder with inlets inlets (proxies) and outlets outlets, at most 4 each.
t_recorder *recorder_new(long inlets, long outlets, const char *tag = nullptr);
t_class *recorder_class();
void recorder_reset_counts(t_recorder *x);
// Outlet k from the left of any object.
t_outlet *outlet_at(t_object *x, long k);
// What reached recorders that are not quiet, in order.
std::vector<std::string> &arrivals();

// Everything that leaves box's outlets, through cords to recorders of its
// own (freed with the log).
class OutletLog {
  public:
    struct Sent {
        long outlet;
        t_symbol *selector;
        std::vector<t_atom> atoms;
    };
    explicit OutletLog(t_object *box = nullptr);
    ~OutletLog();
    OutletLog(const OutletLog &) = delete;
    OutletLog &operator=(const OutletLog &) = delete;

    // Cords from each outlet of box (at most 4) to the log's recorders,
    // which the log made when it was made.
    void listen(t_object *box);
    std::vector<Sent> sent;
    bool keep = true; // false: arrivals are not kept in sent (on_arrival still runs)
    // Called after each arrival, while the sender waits (delivery is
    // depth-first): a patch whose cords lead back into the box.
    std::function<void(long outlet)> on_arrival;

  private:
    static void arrived(t_recorder *x, t_symbol *s, long argc, t_atom *argv);
    std::vector<t_recorder *> recorders_;
};

struct ConsoleLine {
    bool is_error;
    std::string text;
    t_object *obj = nullptr; // null: the host's own
};

// Captures the console while it lives (the host's own lines have obj null).
class Console : public host::ConsoleSink {
  public:
    Console() { host::set_console_sink(this); }
    ~Console() override { host::set_console_sink(nullptr); }
    Console(const Console &) = delete;
    Console &operator=(const Console &) = delete;
    void line(t_object *obj, bool is_error, const std::string &text) override {
        lines.push_back(ConsoleLine{is_error, text, obj});
    }
    // Lines whose text matches, errors or posts as asked.
    long count(bool is_error, const std::string &text) const;
    long errors() const;
    std::string dump() const; // one line each, "error: " before errors
    std::vector<ConsoleLine> lines;
};

} // namespace support

#endif
