// The runner's own boxes, the ones a patcher holds besides externals. They
// are classes of the runner (not bundles), registered in the host's "box"
// name space before the first line runs, so a script can make them with
// "new" too:
//
//   message    its text (commas and semicolons as A_COMMA and A_SEMI atoms)
//              leaves the outlet when clicked or banged, each comma-separated
//              part a message of its own; the parts after "; NAME" go to the
//              object bound to the symbol NAME, and to nowhere, with an error
//              of the box, when none is. A click or a bang sends "$1"...
//              "$9" as they stand; any other message sets them from its
//              atoms (its selector first, unless it is int, float or list),
//              0 for those it lacks, and sends. "set ..." replaces the text.
//   comment, panel   one inlet, no outlet; take every message and do nothing
//   print [NAME]     prints each message on the console as the host's own
//              line "print: MESSAGE" (or "NAME: MESSAGE")
//   loadbang   bangs its outlet on "loadbang" (sent once the patcher has
//              loaded) and on "bang"
//   patcher, p a subpatcher: its inlets and outlets are those of the inlet
//              and outlet boxes inside it (attach_subpatcher)
//   inlet, outlet   inside a subpatcher: what arrives at the subpatcher's
//              inlet leaves the inlet box, what reaches an outlet box leaves
//              the subpatcher's outlet
//   an inert box (inert_class): the stand-in for a box whose class cannot be
//              had, as Max draws it dashed: the inlets and outlets the file
//              gave it, and every message ignored
#ifndef VOKHOST_PATCHER_BOXES_HPP
#define VOKHOST_PATCHER_BOXES_HPP

#include "host_api.h"

#include <vector>

namespace patcher_boxes {

// The class name of inert boxes; its box text is the number of inlets and of
// outlets (each at most max_ports).
extern const char *const inert_class;
constexpr long max_ports = 256;

// Registers the classes (once; later calls do nothing).
void register_classes();

bool is_message_box(const t_object *b);
// Sends a message box's text as a click does.
void click(t_object *message_box);

bool is_subpatcher_box(const t_object *b);
bool is_inlet_box(const t_object *b);
bool is_outlet_box(const t_object *b);
// Gives a subpatcher box one inlet for each inlet box and one outlet for each
// outlet box, left to right in the order given. Once per subpatcher box.
void attach_subpatcher(t_object *subpatcher, const std::vector<t_object *> &inlets,
                       const std::vector<t_object *> &outlets);

} // namespace patcher_boxes

#endif
