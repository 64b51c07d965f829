// A host program's view of one external: boxes made by name, every outlet
// connected to a recorder of our own (tests/support), and the console
// captured. Shared by the reliability tests and the fuzz harnesses, which
// drive the externals only as a patch would.
#ifndef RELIABILITY_HOST_PROBE_HPP
#define RELIABILITY_HOST_PROBE_HPP

#include "allocation_fault.hpp"
#include "atom_text.hpp"
#include "outlet_recorder.hpp"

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

using support::AllocationFault;
using support::atom_text;
using support::atoms_text;
using support::ConsoleLine;
using support::float_atom;
using support::long_atom;
using support::parse_atoms;
using support::same_atom;
using support::sym_atom;

class HostProbe {
    // First, so that console (below) refers to a console made already.
    support::Console capture_;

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
    // Loads both externals, and the library's start-up that lives for the
    // process, by making and freeing a box of each, so that they are in
    // place before anything counts host memory. "" when both were made,
    // else the class that was not and the console's reason.
    std::string load_externals();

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
    std::vector<ConsoleLine> &console; // the captured console's lines
    // Called after each message reaches a receiver, while the sender waits
    // (delivery is depth-first): a patch whose cords lead back into the box.
    // It is cleared before it runs, so it runs once.
    std::function<void(long outlet)> on_arrival;
    // Lines whose text matches, errors or posts as asked.
    long count_lines(bool is_error, const std::string &text) const;
    std::string console_text() const; // for failure messages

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

// One message as received, for failure messages.
std::string received_text(const Received &r);

} // namespace reliability

#endif
