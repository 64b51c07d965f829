#!/usr/bin/env python3
"""The Pd externals in Pure Data itself, headless and with its GUI.

Test scripts are written as vokhost scripts, one command a line:

  new NAME CLASS ARGS...   a box, made when the patch opens, in the order given
  send NAME INLET WORDS... a message to inlet INLET of the box, as a message
                           box would send it: Pd reads the words (numbers are
                           floats; "list a 1 2" and friends mean what they
                           mean in Pd)
  wait MS                  the next lines run MS ms of Pd's logical time later
  dblclick NAME            Pd's click on the box in run mode, as a message
  click NAME               the mouse pressed and released on the box in run
                           mode, as Pd's GUI reports it (with the GUI only)
  connect A OUTLET B INLET a cord from an outlet of A to an inlet of B: an [s]
                           on A's outlet, after its [print], to B's [r]
  free NAME                the box is deleted, with its [r]s, [print]s and
                           cords: each box a script frees stands in a
                           subpatch of its own, which is cleared
  pd WORDS...              a message to Pd itself (pd finderror)
  gui WORDS...             a message to the bridge's GUI receiver, as the
                           splash window's Tk code sends it
                           (gui dblclick vok_splash 10 10)

vokhost's inspection commands (attrs, windows, screenshot, mouse) have no Pd
counterpart and are left out. The script becomes a patch: each box gets a
[print NAME[i]] on each outlet and a [r NAME-i] on each inlet (a box of the
class "message" is a message box); the lines
become message boxes run from [loadbang] and [delay]. A driver patch, opened
first, prints every window event of the bridge with its logical time
("window: open vok_splash 480 300 at 0"), and once the script is over
closes the test patch (its boxes are freed) and quits Pd. What Pd prints on
stderr is the transcript.

  pdtest.py golden SCRIPT EXPECTED [--update]  the transcript against a file
  pdtest.py cross SCRIPT --vokhost VOKHOST     the same script through vokhost
                                               and through Pd: same values (to
                                               Pd's precision), keys and errors
  pdtest.py help PATCH...                      help patches open without error
  pdtest.py example PATCH NOTE...              a patch that prints "note-quality:
                                               NOTE QUALITY" for every frame of
                                               a sound runs and names the notes
  pdtest.py bindings SCRIPT                    every name binds where it should
  pdtest.py gui SCRIPT --artwork PNG           the splash window under Xvfb

Common options: --pd PD --path DIR (the folder of the externals),
--preload LIB for sanitizer runtimes that must come first in Pd's process,
and --valgrind LOG to run Pd under valgrind memcheck: then no error and no
block lost (definitely or indirectly) is also asked of the run.
Exit status 77 means skipped.
"""
import argparse
import difflib
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77

# Inlets and outlets of each class, and the outlets whose lone symbol leaves
# as a Pd symbol message (vok.dist's key) rather than as a bare selector.
CLASSES = {
    "vok.dist": {"inlets": 2, "outlets": 3, "values": {0}},
    "vok.fund": {"inlets": 1, "outlets": 2, "values": set()},
    "message": {"inlets": 1, "outlets": 1, "values": set()},
}
VOKHOST_ONLY = {"attrs", "windows", "screenshot", "mouse"}


class ScriptError(Exception):
    pass


# ---- scripts -----------------------------------------------------------------


def parse_script(path):
    """The commands of a script: (kind, words), comments and blanks left out."""
    commands = []
    with open(path) as f:
        for n, line in enumerate(f, 1):
            words = []
            for w in line.split():
                if w.startswith("#"):
                    break
                words.append(w)
            if not words:
                continue
            kind, rest = words[0], words[1:]
            if kind in VOKHOST_ONLY:
                continue
            if any('"' in w for w in rest):
                raise ScriptError(f"{path}:{n}: quoted words are vokhost's, not Pd's")
            need = {"new": 2, "send": 2, "wait": 1, "dblclick": 1, "click": 1, "pd": 1,
                    "gui": 1, "connect": 4, "free": 1}
            if kind not in need:
                raise ScriptError(f"{path}:{n}: unknown command {kind}")
            if len(rest) < need[kind]:
                raise ScriptError(f"{path}:{n}: {kind} needs more words")
            commands.append((kind, rest))
    return commands


def pd_escape(word):
    return re.sub(r"([,;$\\])", r"\\\1", word)


class Patch:
    """A Pd patch file being written: boxes numbered in the order made."""

    def __init__(self, width=800, height=600):
        self.lines = [f"#N canvas 20 20 {width} {height} 12;"]
        self.count = 0
        self.connects = []

    def box(self, kind, x, y, text):
        self.lines.append(f"#X {kind} {x} {y} {text};")
        self.count += 1
        return self.count - 1

    def obj(self, x, y, text):
        return self.box("obj", x, y, text)

    def msg(self, x, y, text):
        return self.box("msg", x, y, text)

    def connect(self, a, outlet, b, inlet):
        self.connects.append(f"#X connect {a} {outlet} {b} {inlet};")

    def text(self):
        return "\n".join(self.lines + self.connects) + "\n"


def script_patch(commands, patch_name):
    """The test patch of a script."""
    p = Patch()
    boxes = {}
    where = {}
    freed = {rest[0] for kind, rest in commands if kind == "free"}
    # the canvas each box stands in (a subpatch of its own when freed), and
    # its number there
    canvas = {}
    y = 20
    for kind, rest in commands:
        if kind != "new":
            continue
        name, cls, args = rest[0], rest[1], rest[2:]
        if name in boxes:
            raise ScriptError(f"a box named {name} exists already")
        shape = CLASSES.get(cls, {"inlets": 0, "outlets": 0})
        c, x0, y0 = (Patch(400, 200), 20, 20) if name in freed else (p, 300, y)
        if cls == "message":
            b = c.msg(x0, y0 + 30, " ".join(pd_escape(w) for w in args))
        else:
            b = c.obj(x0, y0 + 30, " ".join(pd_escape(w) for w in [cls] + args))
        for i in range(shape["inlets"]):
            r = c.obj(x0 + 90 * i, y0, f"r {name}-{i}")
            c.connect(r, 0, b, i)
        for i in range(shape["outlets"]):
            pr = c.obj(x0 + 90 * i, y0 + 60, f"print {name}[{i}]")
            c.connect(b, i, pr, 0)
        boxes[name] = cls
        canvas[name] = (c, b)
        where[name] = (305, y + 35)
        y += 100
    for kind, rest in commands:
        if kind == "connect":
            a, outlet, b, inlet = rest
            for n in (a, b):
                if n not in boxes:
                    raise ScriptError(f"connect: no box named {n}")
            c, n = canvas[a]
            s = c.obj(20 + 90 * int(outlet), 140, f"s {b}-{inlet}")
            c.connect(n, int(outlet), s, 0)
    for k, name in enumerate(sorted(freed & set(boxes))):
        inner = canvas[name][0].text().splitlines()
        p.lines.append(f"#N canvas 0 0 400 200 box-{name} 0;")
        p.lines.extend(inner[1:])
        p.box("restore", 600, 20 + 30 * k, f"pd box-{name}")

    # the lines between waits run from one message box each
    segments = [[]]
    waits = []
    for kind, rest in commands:
        if kind == "new":
            continue
        if kind == "wait":
            waits.append(float(rest[0]))
            segments.append([])
            continue
        if kind == "connect":
            continue
        if kind in ("send", "dblclick", "click", "free") and rest[0] not in boxes:
            raise ScriptError(f"no box named {rest[0]}")
        if kind == "click" and rest[0] in freed:
            raise ScriptError(f"{rest[0]} is freed: in its subpatch no click reaches it")
        if kind == "send":
            words = rest[2:] or ["bang"]
            segments[-1].append(f"{rest[0]}-{rest[1]} " + " ".join(pd_escape(w) for w in words))
        elif kind == "dblclick":
            segments[-1].append(f"{rest[0]}-0 click 0 0 0 0 0")
        elif kind == "click":
            x, y = where[rest[0]]
            segments[-1].append(f"pd-{patch_name}.pd mouse {x} {y} 1 0")
            segments[-1].append(f"pd-{patch_name}.pd mouseup {x} {y} 1")
        elif kind == "free":
            segments[-1].append(f"pd-box-{rest[0]} clear")
        elif kind == "pd":
            segments[-1].append("pd " + " ".join(pd_escape(w) for w in rest))
        elif kind == "gui":
            segments[-1].append("vok_descriptors_gui " + " ".join(pd_escape(w) for w in rest))

    previous = p.obj(20, 20, "loadbang")
    y = 50
    for k, seg in enumerate(segments):
        t = p.obj(20, y, "t b b")
        p.connect(previous, 0, t, 0)
        if seg:
            m = p.msg(60, y + 30, "\\; " + " \\; ".join(seg))
            p.connect(t, 1, m, 0)
        if k < len(waits):
            d = p.obj(20, y + 60, f"delay {waits[k]:g}")
            p.connect(t, 0, d, 0)
            previous = d
        else:
            done = p.msg(20, y + 60, "\\; vok_test_done bang")
            p.connect(t, 0, done, 0)
        y += 90
    return p.text(), boxes


def driver_patch(test_name):
    """The driver: window events with their logical time, then the end."""
    p = Patch(400, 300)
    r = p.obj(10, 10, "r vok_descriptors_window")
    t = p.obj(10, 40, "t a b")
    timer = p.obj(120, 70, "timer")
    at = p.obj(120, 100, "list prepend at")
    append = p.obj(10, 130, "list append")
    trim = p.obj(10, 160, "list trim")
    pr = p.obj(10, 190, "print window")
    p.connect(r, 0, t, 0)
    p.connect(t, 1, timer, 1)
    p.connect(timer, 0, at, 0)
    p.connect(at, 0, append, 1)
    p.connect(t, 0, append, 0)
    p.connect(append, 0, trim, 0)
    p.connect(trim, 0, pr, 0)
    done = p.obj(200, 10, "r vok_test_done")
    d1 = p.obj(200, 40, "delay 0")
    close = p.msg(200, 70, f"\\; pd-{test_name}.pd menuclose 1")
    d2 = p.obj(200, 100, "delay 0")
    quit_ = p.msg(200, 130, "\\; pd quit")
    p.connect(done, 0, d1, 0)
    p.connect(d1, 0, close, 0)
    p.connect(d1, 0, d2, 0)
    p.connect(d2, 0, quit_, 0)
    return p.text()


# ---- running Pd -------------------------------------------------------------


def pd_env(args, extra=None):
    env = dict(os.environ)
    if args.preload:
        env["LD_PRELOAD"] = ":".join(args.preload)
        # Pd itself is not built for the sanitizers: what it leaves at exit
        # is not ours to count (valgrind counts ours, make memcheck).
        env["ASAN_OPTIONS"] = "detect_leaks=0:" + env.get("ASAN_OPTIONS", "")
    if extra:
        env.update(extra)
    return env


def run_script(args, script, workdir, extra_env=None, gui=False, timeout=120, on_start=None):
    """Runs a script's patch in Pd; (exit status, stderr lines, boxes). With
    on_start, it is given the Pd process once it has started."""
    commands = parse_script(script)
    name = "test_" + re.sub(r"\W", "_", os.path.splitext(os.path.basename(script))[0])
    patch, boxes = script_patch(commands, name)
    with open(os.path.join(workdir, name + ".pd"), "w") as f:
        f.write(patch)
    with open(os.path.join(workdir, "driver.pd"), "w") as f:
        f.write(driver_patch(name))
    cmd = [args.pd, "-noprefs", "-nostdpath", "-stderr", "-nosound", "-nomidi"]
    if not gui:
        cmd.append("-batch")
    cmd += ["-path", args.path, "-open", "driver.pd", "-open", name + ".pd"]
    if args.valgrind:
        cmd = ["valgrind", "--tool=memcheck", "--error-exitcode=99", "--leak-check=full",
               "--show-leak-kinds=definite,indirect", "--errors-for-leak-kinds=definite,indirect",
               "--track-origins=yes", f"--log-file={args.valgrind}"] + cmd
        timeout *= 10
    proc = subprocess.Popen(cmd, cwd=workdir, env=pd_env(args, extra_env),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if on_start:
        on_start(proc)
    try:
        _, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        raise
    if args.valgrind:
        with open(args.valgrind) as f:
            log = f.read()
        m = re.search(r"ERROR SUMMARY: (\d+) errors", log)
        print(f"valgrind: {m.group(1) if m else '?'} errors; see {args.valgrind}")
        if proc.returncode == 99 or not m or m.group(1) != "0":
            raise ScriptError(f"valgrind finds errors or lost blocks: {args.valgrind}")
    return proc.returncode, err.splitlines(), boxes


STAMP = re.compile(r"(v\d\S*) - [A-Z][a-z]{2} [ \d]\d \d{4} - \d\d:\d\d:\d\d")


def masked(lines, workdir):
    """The transcript without what changes from build to build."""
    out = []
    for line in lines:
        line = STAMP.sub(r"\1 - DATE - TIME", line)
        out.append(line.replace(workdir, "$DIR"))
    return out


def cmd_golden(args):
    with tempfile.TemporaryDirectory() as work:
        rc, lines, _ = run_script(args, args.script, work)
        got = masked(lines, work) + [f"exit {rc}"]
    if args.update:
        with open(args.expected, "w") as f:
            f.write("\n".join(got) + "\n")
        print(f"wrote {args.expected}")
        return 0
    with open(args.expected) as f:
        want = f.read().splitlines()
    if got != want:
        sys.stdout.writelines(
            difflib.unified_diff([w + "\n" for w in want], [g + "\n" for g in got],
                                 args.expected, "pd"))
        return 1
    print(f"{len(got) - 1} lines as in {os.path.basename(args.expected)}")
    return 0


# ---- the same script through vokhost -------------------------------------------


def pd_number(v):
    """A number as Pd prints it: a 32-bit float, %g."""
    f = struct.unpack("f", struct.pack("f", float(v)))[0]
    return "%g" % f


def pd_word(a):
    return a if isinstance(a, str) else pd_number(a)


def pd_message(sel, atoms, value_outlet):
    """What [print] shows of a message leaving the Pd box."""
    numbers = all(not isinstance(a, str) for a in atoms)
    if sel in ("int", "float") and len(atoms) == 1 and numbers:
        return pd_number(atoms[0])
    if sel == "list":
        words = [pd_word(a) for a in atoms]
        return " ".join(words) if atoms and numbers or not atoms else "list " + " ".join(words)
    if sel == "bang" and not atoms:
        return "bang"
    if not atoms and value_outlet:
        return "symbol " + sel
    return " ".join([sel] + [pd_word(a) for a in atoms])


FLOAT_WORD = re.compile(r"[+-]?(\d+\.\d*|\.\d+|\d+(\.\d*)?[eE][+-]?\d+)")


def as_pd_reads(word):
    """A float word as the 32-bit float Pd reads from it, in words vokhost
    reads back as that value (its float atoms are doubles)."""
    if not FLOAT_WORD.fullmatch(word):
        return word
    f = struct.unpack("f", struct.pack("f", float(word)))[0]
    if f in (float("inf"), float("-inf")):
        return "1e999" if f > 0 else "-1e999"
    return repr(f)


def pd_numbers_script(script, path):
    """The script at path, its messages' float words as Pd reads them."""
    with open(script) as f, open(path, "x") as out:
        for line in f:
            words = line.split()
            if words and words[0] in ("new", "send") and not any('"' in w for w in words):
                line = " ".join(words[:1] + [as_pd_reads(w) for w in words[1:]]) + "\n"
            out.write(line)


def vokhost_lines(args, script, boxes):
    """vokhost's --json run as the lines Pd would print, from a folder of its
    own as Pd runs from one (what a script writes goes there), on the numbers
    Pd reads."""
    with tempfile.TemporaryDirectory() as work:
        pd_script = os.path.join(work, "pd-numbers.vok")
        pd_numbers_script(script, pd_script)
        proc = subprocess.run([args.vokhost, "--json", pd_script], cwd=work,
                              capture_output=True, text=True, timeout=120)
    if proc.returncode != 0:
        raise ScriptError(f"vokhost gave {proc.returncode}: {proc.stdout}{proc.stderr}")
    lines = []
    for raw in proc.stdout.splitlines():
        e = json.loads(raw)
        cls = boxes.get(e.get("obj"))
        if e["type"] == "out":
            values = CLASSES.get(cls, {}).get("values", set())
            text = pd_message(e["sel"], e["atoms"], e["outlet"] in values)
            lines.append(f"{e['obj']}[{e['outlet']}]: {text}")
        elif e["type"] in ("error", "post"):
            tag = f"{cls}: " if cls else ""
            lines.append(("error: " if e["type"] == "error" else "") + tag + e["text"])
    return lines


def cmd_cross(args):
    with tempfile.TemporaryDirectory() as work:
        rc, lines, boxes = run_script(args, args.script, work)
    if rc != 0:
        print(f"pd gave {rc}")
        return 1
    # The window's events and the version line are the frame's, tested on
    # their own.
    got = [l for l in lines if not l.startswith(("window: ", "vok.descriptors: "))]
    # vokhost's JSON keeps no sign of a NaN; C's printf shows it
    got = [re.sub(r"(?<![\w.])-nan\b", "nan", l) for l in got]
    want = vokhost_lines(args, args.script, boxes)
    if got != want:
        sys.stdout.writelines(difflib.unified_diff([w + "\n" for w in want],
                                                   [g + "\n" for g in got], "vokhost", "pd"))
        return 1
    print(f"{len(got)} lines alike in vokhost and Pd")
    return 0


# ---- help patches --------------------------------------------------------------

TROUBLE = re.compile(r"error|couldn't|failed|bad arguments|no method|warning|not found",
                     re.IGNORECASE)


def pd_extra(pd):
    """Pd's own folder of extra objects (sigmund~, fiddle~), which
    -nostdpath leaves off the search path: beside the executable's lib/."""
    root = os.path.dirname(os.path.dirname(os.path.realpath(shutil.which(pd) or pd)))
    for d in ("lib/puredata/extra", "lib/pd/extra"):
        if os.path.isdir(os.path.join(root, d)):
            return ["-path", os.path.join(root, d)]
    return []


def cmd_help(args):
    status = 0
    for patch in args.patches:
        cmd = [args.pd, "-batch", "-noprefs", "-nostdpath", "-stderr", "-nosound", "-nomidi",
               "-path", args.path] + pd_extra(args.pd) + ["-open", patch, "-send", "pd quit"]
        proc = subprocess.run(cmd, env=pd_env(args), capture_output=True, text=True, timeout=120)
        bad = [l for l in proc.stderr.splitlines() if TROUBLE.search(l)]
        if proc.returncode != 0 or bad:
            print(f"{os.path.basename(patch)}: exit {proc.returncode}")
            print("\n".join(bad or proc.stderr.splitlines()))
            status = 1
        else:
            print(f"{os.path.basename(patch)}: opens without error")
    return status


# ---- examples that name notes ------------------------------------------------

# A note is named when at least this many frames in a row round to it.
NOTE_FRAMES = 5


def cmd_example(args):
    """Runs the patch in pd -batch (it quits by itself) and checks that the
    notes its frames name, each held for NOTE_FRAMES frames or more, are the
    notes given, in order, with a quality from 0 to 1."""
    cmd = [args.pd, "-batch", "-nrt", "-noprefs", "-nostdpath", "-stderr", "-nosound",
           "-nomidi", "-path", args.path] + pd_extra(args.pd) + [args.patch]
    proc = subprocess.run(cmd, env=pd_env(args), capture_output=True, text=True, timeout=120)
    bad = [l for l in proc.stderr.splitlines() if TROUBLE.search(l)]
    frames = []
    for line in proc.stderr.splitlines():
        m = re.match(r"note-quality: (\S+) (\S+)$", line)
        if m:
            frames.append((float(m.group(1)), float(m.group(2))))
    named, run = [], 0
    for i, (note, quality) in enumerate(frames):
        run = run + 1 if i > 0 and round(note) == round(frames[i - 1][0]) else 1
        if run == NOTE_FRAMES:
            named.append(round(note))
    want = [int(n) for n in args.notes]
    qualities_ok = all(0 <= q <= 1 for _, q in frames)
    print(f"{len(frames)} frames; notes named: {' '.join(map(str, named))}")
    if proc.returncode != 0 or bad or named != want or not qualities_ok:
        print(f"exit {proc.returncode}; expected the notes {' '.join(map(str, want))}")
        print("\n".join(bad or proc.stderr.splitlines()[-20:]))
        return 1
    return 0


# ---- where the names bind -----------------------------------------------------------

BINDING = re.compile(r"binding file (\S+) \[\d+\] to (\S+) \[\d+\]: normal symbol `([^']+)'")


def pd_exports(pd):
    out = subprocess.run(["nm", "-D", "--defined-only", "--format=posix", os.path.realpath(pd)],
                         capture_output=True, text=True, check=True).stdout
    return {l.split()[0] for l in out.splitlines() if l and not l.startswith("_")}


def cmd_bindings(args):
    with tempfile.TemporaryDirectory() as work:
        log = os.path.join(work, "bindings")
        rc, _, _ = run_script(args, args.script, work,
                              {"LD_DEBUG": "bindings", "LD_DEBUG_OUTPUT": log})
        text = ""
        for f in os.listdir(work):
            if f.startswith("bindings"):
                with open(os.path.join(work, f)) as fh:
                    text += fh.read()
    if rc != 0:
        print(f"pd gave {rc}")
        return 1
    ours = os.path.realpath(args.path)
    host = os.path.join(ours, "libvokhost_pd.so")
    pd_names = pd_exports(args.pd)
    bindings = BINDING.findall(text)
    # the main program: the path it was started by, or its bare name
    main = {a for a, _, _ in bindings if not a.startswith("/") and a != "linux-vdso.so.1"}
    main |= {args.pd, os.path.realpath(args.pd), shutil.which(args.pd) or args.pd}
    problems = []
    seen = {"pd": 0, "stand-in": 0}
    for src, dst, name in bindings:
        src_ours = os.path.dirname(src) == ours
        dst_ours = os.path.dirname(dst) == ours
        if src_ours and name in pd_names:
            seen["pd"] += 1
            if dst not in main:
                problems.append(f"{src} binds Pd's {name} to {dst}")
            if src != host:
                problems.append(f"the external {src} calls Pd's {name}: the stand-in's "
                                f"{name} was meant")
        if src_ours and name.startswith("vok_max_"):
            seen["stand-in"] += 1
            if dst != host:
                problems.append(f"{src} binds {name} to {dst}")
        if dst_ours and not src_ours and not name.startswith("setup_"):
            problems.append(f"{src} binds {name} to {dst}: only setup functions are for Pd")
        if dst_ours and dst != host and not name.startswith("setup_"):
            problems.append(f"{src} binds {name} inside the external {dst}")
    if not seen["pd"] or not seen["stand-in"]:
        problems.append(f"too few bindings seen: {seen}")
    if problems:
        print("\n".join(sorted(set(problems))))
        return 1
    print(f"{seen['pd']} calls of Pd bind to Pd, {seen['stand-in']} of the stand-in to "
          f"libvokhost_pd")
    return 0


# ---- the splash window under Xvfb --------------------------------------------------------


def start_xvfb(width, height):
    """A display of its own, or None when Xvfb cannot start here. Xvfb picks
    a free display itself and says which (-displayfd), so that two runs at
    once, of this test or another's, never share one."""
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        return None, None
    read_end, write_end = os.pipe()
    proc = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-screen", "0",
                             f"{width}x{height}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            pass_fds=(write_end,))
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as f:
        number = f.readline().strip()  # written once the display takes clients
    if not number.isdigit():
        if proc.poll() is None:
            proc.kill()
        proc.wait()
        return None, None
    return proc, ":" + number.decode()


def find_window(display, title):
    """(x, y, width, height) of the window of that title, or None."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env={**os.environ, "DISPLAY": display},
                         capture_output=True, text=True).stdout
    m = re.search(r'"%s": \([^)]*\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)'
                  % re.escape(title), out)
    if not m:
        return None
    w, h, x, y = map(int, m.groups())
    return x, y, w, h


def wait_for(predicate, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    return None


def convert_tool():
    """ImageMagick's converter (/usr/bin/convert: another convert may come
    first on the PATH)."""
    for c in ("magick", "/usr/bin/convert"):
        if shutil.which(c):
            return [c]
    return None


def rgb(convert, source, width, height, extra=()):
    """The pixels of an image (or a cut of it) as RGB bytes."""
    out = subprocess.run(convert + [source, *extra, "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    if len(out) != width * height * 3:
        raise ScriptError(f"{source}: {len(out)} bytes of pixels, not {width}x{height}")
    return out


def screenshot(display, path):
    with open(path, "wb") as f:
        subprocess.run(["xwd", "-root", "-silent"], env={**os.environ, "DISPLAY": display},
                       stdout=f, check=True)


def alike(a, b, tolerance=40):
    """The share of pixels whose channels all differ by at most tolerance."""
    same = 0
    for i in range(0, len(a), 3):
        if (abs(a[i] - b[i]) <= tolerance and abs(a[i + 1] - b[i + 1]) <= tolerance
                and abs(a[i + 2] - b[i + 2]) <= tolerance):
            same += 1
    return same / (len(a) // 3)


class Frozen:
    """Pd stopped (SIGSTOP) while the test looks at a window, so that none of
    its clocks can close or open one meanwhile; its GUI, a process of its own,
    keeps drawing. Pd's logical time catches up once it goes on, tick by tick,
    reading its GUI between ticks: what the GUI sent meanwhile comes first."""

    def __init__(self, proc):
        self.proc = proc

    def stop(self):
        os.kill(self.proc.pid, signal.SIGSTOP)
        return self

    def go(self):
        if self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGCONT)

    def __enter__(self):
        return self.stop()

    def __exit__(self, *exc):
        self.go()


WINDOW_EVENT = re.compile(r"window: (open|close|raise) vok_splash.* at (-?[\d.e+]+)$")


def cmd_gui(args):
    convert = convert_tool()
    missing = [t for t in ("xwininfo", "xwd", "xdotool") if not shutil.which(t)]
    if missing or not convert:
        print(f"skipped: {' '.join(missing) or 'ImageMagick'} not installed")
        return SKIP
    width, height = 1280, 1024
    xvfb, display = start_xvfb(width, height)
    if not xvfb:
        print("skipped: Xvfb cannot start here")
        return SKIP
    env = {"DISPLAY": display}
    problems = []
    result = {}
    try:
        with tempfile.TemporaryDirectory() as work:
            art = os.path.join(work, "artwork.png")
            # the artwork as the window shows it: on the window's black
            subprocess.run(convert + [args.artwork, "-background", "black", "-flatten", art],
                           check=True)
            size = subprocess.run(convert + [art, "-format", "%w %h", "info:"],
                                  capture_output=True, text=True, check=True).stdout.split()
            aw, ah = int(size[0]), int(size[1])
            reference = rgb(convert, art, aw, ah)
            want = ((width - aw) // 2, (height - ah) // 2, aw, ah)

            def share_shown(name):
                """The share of the window's place on the screen that shows
                the artwork."""
                shot = os.path.join(work, name + ".xwd")
                screenshot(display, shot)
                cut = rgb(convert, "xwd:" + shot, aw, ah,
                          ["-crop", f"{aw}x{ah}+{want[0]}+{want[1]}", "+repage"])
                return alike(cut, reference)

            started = threading.Event()

            def run_pd():
                def on_start(proc):
                    result["proc"] = proc
                    started.set()
                try:
                    result["pd"] = run_script(args, args.script, work, env, gui=True, timeout=90,
                                              on_start=on_start)
                finally:
                    started.set()

            pd_thread = threading.Thread(target=run_pd)
            pd_thread.start()
            started.wait(30)
            if "proc" not in result:
                raise ScriptError("Pd did not start")

            def check_open(what):
                """Waits for the window, then looks at it with Pd frozen: its
                place and size, and the artwork once the GUI has drawn it.
                Gives the freeze, for the caller to end."""
                if not wait_for(lambda: find_window(display, "vok_splash"), 30):
                    problems.append(f"{what}: no splash window")
                    return None
                frozen = Frozen(result["proc"]).stop()
                geometry = wait_for(lambda: (lambda g: g if g == want else None)(
                    find_window(display, "vok_splash")), 10) or find_window(display, "vok_splash")
                if geometry != want:
                    problems.append(f"{what}: the window is at {geometry}, not {want} "
                                    f"(the artwork's size, centred on {width}x{height})")
                shares = []
                wait_for(lambda: shares.append(share_shown("shot")) or shares[-1] >= 0.9, 10)
                if shares[-1] < 0.9:
                    problems.append(f"{what}: only {shares[-1]:.0%} of the window shows the "
                                    "artwork")
                print(f"{what}: splash window {want[2]}x{want[3]} at {want[0]},{want[1]}, "
                      f"{shares[-1]:.0%} of it the artwork")
                return frozen

            # first start-up: it opens, and closes by itself
            frozen = check_open("start-up")
            if frozen:
                frozen.go()
                if not wait_for(lambda: not find_window(display, "vok_splash"), 10):
                    problems.append("start-up: the window did not close")
                else:
                    # before the click reopens it: nothing of it stays drawn
                    with Frozen(result["proc"]):
                        if not wait_for(lambda: share_shown("after") <= 0.5, 10):
                            problems.append("start-up: the artwork is still on the screen")
            # the script clicks the box in run mode: it opens again; a
            # double-click on the image closes it at once
            frozen = check_open("click on the box")
            if frozen:
                x, y = want[0] + aw // 2, want[1] + ah // 2
                subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2",
                                "--delay", "80", "1"], env={**os.environ, **env}, check=True)
                time.sleep(0.3)  # for the GUI to send it on to Pd
                frozen.go()
                if not wait_for(lambda: not find_window(display, "vok_splash"), 10):
                    problems.append("double-click on the image: the window stays")
            pd_thread.join(120)
            rc, lines, _ = result.get("pd", (None, [], None))
            if rc != 0:
                problems.append(f"pd gave {rc}: " + "\n".join(lines[-20:]))
            bad = [l for l in lines if TROUBLE.search(l)]
            if bad:
                problems.append("Pd's console: " + "\n".join(bad))
            # When, in Pd's logical time, it opened and closed: at load, 3 s
            # later by its timer, at the click, and at once on the
            # double-click, well before its timer.
            events = [(m.group(1), float(m.group(2))) for m in map(WINDOW_EVENT.search, lines)
                      if m]
            kinds = [k for k, _ in events if k != "raise"]
            times = [t for k, t in events if k != "raise"]
            if kinds != ["open", "close", "open", "close"]:
                problems.append(f"the window's events in Pd: {events}")
            else:
                print("in Pd's time: open at %g, closed at %g, open at %g, closed at %g ms"
                      % tuple(times))
                if abs(times[1] - times[0] - 3000) > 5:
                    problems.append(f"start-up: closed {times[1] - times[0]:g} ms after it "
                                    "opened, not 3000")
                if times[3] - times[2] >= 2900:
                    problems.append("double-click on the image: the window closed by its timer "
                                    f"({times[3] - times[2]:g} ms after it opened)")
    finally:
        if "proc" in result:
            Frozen(result["proc"]).go()
        xvfb.terminate()
        xvfb.wait()
    if problems:
        print("\n".join(problems))
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pd", default=shutil.which("pd") or "pd")
    parser.add_argument("--path", required=True)
    parser.add_argument("--preload", action="append", default=[])
    parser.add_argument("--valgrind", metavar="LOG")
    sub = parser.add_subparsers(dest="command", required=True)
    g = sub.add_parser("golden")
    g.add_argument("script")
    g.add_argument("expected")
    g.add_argument("--update", action="store_true")
    c = sub.add_parser("cross")
    c.add_argument("script")
    c.add_argument("--vokhost", required=True)
    h = sub.add_parser("help")
    h.add_argument("patches", nargs="+")
    e = sub.add_parser("example")
    e.add_argument("patch")
    e.add_argument("notes", nargs="+")
    b = sub.add_parser("bindings")
    b.add_argument("script")
    u = sub.add_parser("gui")
    u.add_argument("script")
    u.add_argument("--artwork", required=True)
    args = parser.parse_args()
    args.path = os.path.abspath(args.path)
    if not shutil.which(args.pd):
        print(f"skipped: no Pd ({args.pd})")
        return SKIP
    try:
        return {"golden": cmd_golden, "cross": cmd_cross, "help": cmd_help, "example": cmd_example,
                "bindings": cmd_bindings, "gui": cmd_gui}[args.command](args)
    except (ScriptError, subprocess.SubprocessError, OSError) as e:
        print(f"error: {e}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
