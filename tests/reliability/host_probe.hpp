// A host program's view of one external: boxes made by name, every outlet
// connected to a receiver of our own, and the console captured. Shared by the
// reliability tests and the fuzz harnesses, which drive the externals only as
// a patch would.
#ifndef RELIABILITY_HOST_PROBE_HPP
#define RELIABILITY_HOST_PROBE_HPP

#include "host_api.h"
#include "host_embed.hpp"
#include "host_testing.h"

#include <functional>
#include <string>
#include <vector>

namespace reliability {

// One message that arrived at a receiver: the outlet it left, its selector
// and its atoms (an "int" or "float" message carries its one number).
struct Received {
    long outlet;
    t_symbol *selector;
    std::vector<t_atom> atoms;
};

struct ConsoleLine {
    bool is_error;
    std::string text;
};

class HostProbe : public host::ConsoleSink {
  public:
    // The one probe of the process: installs the console sink and the search
    // path of the build's externals, and makes the receivers.
    static HostProbe &get();

    // A box of the class with the atoms as its arguments, each outlet
    // connected to receiver n; null when the host makes none.
    t_object *make(const std::string &classname, const std::vector<t_atom> &args);
    // The cords of make(), for a box made otherwise.
    void connect(t_object *box);
    // Frees the box (its cords go with it).
    void release(t_object *box);

    void deliver(t_object *box, long inlet, t_symbol *selector, const std::vector<t_atom> &atoms);
    void deliver(t_object *box, long inlet, const std::string &text); // message text

    // Message text as a message box sends it: a leading symbol is the
    // selector, one number is "int" or "float", several are "list", none "bang".
    struct Message {
        long inlet;
        t_symbol *selector;
        std::vector<t_atom> atoms;
    };
    static Message message(long inlet, const std::string &text);

    void clear() {
        received.clear();
        console.clear();
    }
    long live_blocks() const;
    // A live object that nothing is connected to, for object atoms.
    t_object *anchor() const { return anchor_; }

    std::vector<Received> received;
    std::vector<ConsoleLine> console;
    // Called after each message reaches a receiver, while the sender waits
    // (delivery is depth-first): a patch whose cords lead back into the box.
    // It is cleared before it runs, so it runs once.
    std::function<void(long outlet)> on_arrival;
    // Lines whose text matches, errors or posts as asked.
    long count_lines(bool is_error, const std::string &text) const;
    std::string console_text() const; // for failure messages

    void line(t_object *obj, bool is_error, const std::string &text) override;
    void arrived(long outlet, t_symbol *selector, long argc, const t_atom *argv);

  private:
    HostProbe();
    std::vector<t_object *> receivers_;
    t_object *anchor_ = nullptr;
};

// A console line as the host keeps it: cut at 32767 bytes.
inline std::string console_cut(const std::string &text) {
    return text.size() > 32767 ? text.substr(0, 32767) : text;
}

// Atoms.
t_atom long_atom(t_atom_long v);
t_atom float_atom(double v);
t_atom sym_atom(const char *s);
std::vector<t_atom> parse_atoms(const std::string &text);
// Same type and same value (floats bit for bit, NaN equal to NaN).
bool same_atom(const t_atom &a, const t_atom &b);
std::string atom_text(const t_atom &a);
std::string atoms_text(const std::vector<t_atom> &atoms);
std::string received_text(const Received &r);

// Fault injection that counts in allocations of the code under test only:
// pause() before the test's own host calls, resume() after them.
class AllocationFault {
  public:
    // Fails the nth allocation from now (0: none), one-shot.
    explicit AllocationFault(long nth);
    ~AllocationFault();
    void pause();
    void resume();
    bool fired() const;    // the failure has happened
    long attempts() const; // allocations attempted while armed
  private:
    long nth_;
    long attempts_ = 0;
    long failed_at_start_;
    long total_mark_ = 0;
    bool running_ = false;
};

} // namespace reliability

#endif
