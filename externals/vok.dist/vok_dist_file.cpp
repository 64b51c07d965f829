// The messages "write FILE [FORMAT]" and "read FILE": the store to a file
// and back, in one of the layouts of store_file/store_file_layouts.h (the
// vok.dist JSON of store_file/store_file_format.h, CSV, FluCoMa's dataset),
// through the host's path and file calls, so that the same code finds and
// makes files as each host's users expect (docs/store-file.md).
//
// Nothing is ever lost. A write goes to a new file beside FILE, which takes
// FILE's name only once it is whole on the disk (file_replace.h); on any
// failure FILE stays as it was. A read gathers the records in a store of
// their own and puts it in place of the object's only once the whole file
// is read.
#include "vok_dist.h"

#include "file_facts.h"
#include "file_reason.h"
#include "file_replace.h"
#include "store_file/store_file_layouts.h"
#include "vok_descriptors.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

namespace sf = dist::store_file;

const t_fourcc vok_dist_file_type = 0x4a534f4eu; // 'JSON'

// A name that says where it is from the top ("/a/b", "C:/a", "Disk:/a").
bool vok_dist_file_absolute(const char *name) {
    if (name[0] == '/' || name[0] == '\\') {
        return true;
    }
    const char *colon = std::strchr(name, ':');
    const char *slash = std::strpbrk(name, "/\\");
    return colon && (!slash || colon < slash);
}

// Without a file name, the save dialog (saving) or the open dialog names
// one, starting from filename: false when it is cancelled (the host says so
// when it has no dialog). shown becomes the file's whole path.
bool vok_dist_file_dialog(bool saving, char *filename, short *path, char *shown) {
    t_fourcc type = vok_dist_file_type;
    const short cancelled = saving ? saveasdialog_extended(filename, path, &type, &type, 1)
                                   : open_dialog(filename, path, &type, &type, 1);
    if (cancelled != 0) {
        return false;
    }
    if (path_toabsolutesystempath(*path, filename, shown) != MAX_ERR_NONE) {
        std::snprintf(shown, MAX_PATH_CHARS, "%s", filename);
    }
    return true;
}

// The folder the object was made in, or the host's default folder.
short vok_dist_file_folder(t_vok_dist *x) {
    return x->folder ? x->folder : path_getdefault();
}

// ------------------------------------------------------------ the store
// What "write" and "read" need of the store: its records in order, and a
// store of its own that takes records as "append" on stores them, put in
// place of the object's at the end.

// The records of the object's store, in store order, as the writer reads
// them.
struct vok_dist_stored {
    const t_vok_dist_store &store;

    long size() const { return store.size(); }
    sf::Key key(long i) const {
        const t_atom a = store.key(i);
        sf::Key k{};
        if (a.a_type == A_SYM) {
            k.is_text = true;
            k.text = a.a_w.w_sym->s_name;
            k.length = std::strlen(k.text);
        } else {
            k.number = (int64_t)atom_getlong(&a);
        }
        return k;
    }
    long count(long i) const { return store.count(i); }
    t_atom_float value(long i, long j) const { return store.values(i)[j]; }
};

// The records a read gathers, in a store of their own, each stored as
// "append" on stores it (at the end, whatever its key).
struct vok_dist_pending {
    t_vok_dist_store store{};

    bool begin() { return true; }
    // Null when the record is taken, else why not.
    const char *append(const sf::Key &key, const t_atom_float *values, long count) {
        t_atom k;
        std::memset(&k, 0, sizeof k);
        if (key.is_text) {
            t_symbol *s = gensym(key.text);
            if (!s) {
                return "out of memory";
            }
            atom_setsym(&k, s);
        } else {
            if (key.number < (int64_t)std::numeric_limits<t_atom_long>::min() ||
                key.number > (int64_t)std::numeric_limits<t_atom_long>::max()) {
                return "the key is beyond the range of an int";
            }
            atom_setlong(&k, (t_atom_long)key.number);
        }
        if (!store.append(k, count, [values](long j) { return values[j]; })) {
            return "out of memory";
        }
        return nullptr;
    }
    void discard() { store.clear(); }
    // The object's store becomes this one, whole.
    void commit(t_vok_dist *x) {
        const long before = x->store->size();
        x->store->clear();
        *x->store = store;
        std::memset((void *)&store, 0, sizeof store);
        vok_dist_store_grew(x, before);
    }
};

// ------------------------------------------------------------ write

// Where FILE goes: a name alone in the object's folder, a relative path
// from there, an absolute path as it stands; without FILE, the save dialog.
// False, with the console told why, when there is nowhere.
bool vok_dist_write_place(t_vok_dist *x, t_symbol *file, char *filename, short *path, char *shown) {
    if (file == gensym("")) {
        std::snprintf(filename, MAX_FILENAME_CHARS, "vok.dist.json");
        return vok_dist_file_dialog(true, filename, path, shown);
    }
    const char *name = file->s_name;
    std::snprintf(shown, MAX_PATH_CHARS, "%s", name);
    if (std::strlen(name) >= MAX_PATH_CHARS) {
        object_error((t_object *)x, "write %s: the name is too long", name);
        return false;
    }
    char full[MAX_PATH_CHARS];
    short err = 0;
    if (!std::strpbrk(name, "/\\:")) {
        *path = vok_dist_file_folder(x);
        if (std::strlen(name) >= MAX_FILENAME_CHARS) {
            object_error((t_object *)x, "write %s: the name is too long", name);
            return false;
        }
        std::snprintf(filename, MAX_FILENAME_CHARS, "%s", name);
    } else if (vok_dist_file_absolute(name)) {
        err = path_frompathname(name, path, filename);
    } else if (path_toabsolutesystempath(vok_dist_file_folder(x), name, full) == MAX_ERR_NONE) {
        err = path_frompathname(full, path, filename);
    } else {
        err = path_frompathname(name, path, filename);
    }
    if (err != 0) {
        char reason[128];
        vok_file_reason(err, reason, sizeof reason);
        object_error((t_object *)x, "write %s: no folder to write it in (%s)", name, reason);
        return false;
    }
    return true;
}

struct vok_dist_file_out {
    t_filehandle file;
    t_max_err error;
    bool operator()(const char *bytes, size_t n) {
        t_ptr_size count = (t_ptr_size)n;
        error = sysfile_write(file, &count, bytes);
        if (error == MAX_ERR_NONE && count != (t_ptr_size)n) {
            error = MAX_ERR_GENERIC;
        }
        return error == MAX_ERR_NONE;
    }
};

// argv: the layout's number, or none for the one the file's name asks for.
void vok_dist_dowrite(t_vok_dist *x, t_symbol *file, short argc, t_atom *argv) {
    char filename[MAX_FILENAME_CHARS], shown[MAX_PATH_CHARS];
    short path = 0;
    if (!vok_dist_write_place(x, file, filename, &path, shown)) {
        return;
    }
    const sf::Layout layout =
        argc > 0 ? (sf::Layout)atom_getlong(argv) : sf::layout_of_file_name(filename);
    char refusal[sizeof(sf::WriteFault::text) + 64];
    auto body = [x, layout, &refusal](t_filehandle fh) {
        vok_dist_file_out out{fh, MAX_ERR_NONE};
        const vok_dist_stored stored{*x->store};
        sf::WriteFault refused;
        vok_file_outcome outcome;
        if (!sf::write_layout<t_atom_float, vok_dist_memory>(
                layout, out, stored.size(), [&stored](long i) { return stored.key(i); },
                [&stored](long i) { return stored.count(i); },
                [&stored](long i, long j) { return stored.value(i, j); }, &refused)) {
            if (refused.output_failed) {
                outcome.error = out.error;
            } else {
                if (refused.record > 0) {
                    std::snprintf(refusal, sizeof refusal, "record %ld: %s; nothing was written",
                                  refused.record, refused.text);
                } else {
                    std::snprintf(refusal, sizeof refusal, "%s; nothing was written", refused.text);
                }
                outcome.refused = refusal;
            }
        }
        return outcome;
    };
    char why[2 * MAX_FILENAME_CHARS + 256];
    if (!vok_file_replace(path, filename, vok_dist_file_type, body, why, sizeof why)) {
        object_error((t_object *)x, "write %s: %s", shown, why);
    }
}

// ------------------------------------------------------------ read

// Why a name that was not found is not read: the host finds regular files
// only, so say what stands under the name where it was looked for first.
const char *vok_dist_read_missing(t_vok_dist *x, const char *name) {
    char full[MAX_PATH_CHARS], target[MAX_PATH_CHARS];
    if (vok_dist_file_absolute(name)) {
        std::snprintf(full, sizeof full, "%s", name);
    } else if (path_toabsolutesystempath(vok_dist_file_folder(x), name, full) != MAX_ERR_NONE) {
        return "no such file";
    }
    vok_file_facts facts;
    if (vok_file_look(full, &facts, target, sizeof target) != 0) {
        return "no such file";
    }
    return facts.kind == VOK_FILE_FOLDER  ? "it is a folder"
           : facts.kind == VOK_FILE_OTHER ? "it is not a regular file"
                                          : "no such file";
}

// Where FILE is: a relative name in the object's folder first, then where
// the host finds files by name; an absolute path as it stands; without
// FILE, the open dialog. False, with the console told why, when nowhere.
bool vok_dist_read_place(t_vok_dist *x, t_symbol *file, char *filename, short *path, char *shown) {
    t_fourcc type = vok_dist_file_type;
    if (file == gensym("")) {
        filename[0] = 0;
        return vok_dist_file_dialog(false, filename, path, shown);
    }
    const char *name = file->s_name;
    std::snprintf(shown, MAX_PATH_CHARS, "%s", name);
    if (std::strlen(name) >= MAX_PATH_CHARS) {
        object_error((t_object *)x, "read %s: the name is too long", name);
        return false;
    }
    if (!vok_dist_file_absolute(name) &&
        path_toabsolutesystempath(vok_dist_file_folder(x), name, filename) == MAX_ERR_NONE &&
        locatefile_extended(filename, path, &type, nullptr, 0) == 0) {
        return true;
    }
    std::snprintf(filename, MAX_PATH_CHARS, "%s", name);
    if (locatefile_extended(filename, path, &type, nullptr, 0) != 0) {
        object_error((t_object *)x, "read %s: %s", name, vok_dist_read_missing(x, name));
        return false;
    }
    return true;
}

struct vok_dist_file_in {
    t_filehandle file;
    t_ptr_size left; // bytes of the file not read yet
    std::ptrdiff_t operator()(char *buffer, size_t n) {
        t_ptr_size count = n < left ? (t_ptr_size)n : left;
        if (count == 0) {
            return 0;
        }
        if (sysfile_read(file, &count, buffer) != MAX_ERR_NONE || count == 0) {
            return -1;
        }
        left -= count;
        return (std::ptrdiff_t)count;
    }
};

void vok_dist_doread(t_vok_dist *x, t_symbol *file, short argc, t_atom *argv) {
    (void)argc;
    (void)argv;
    char filename[MAX_PATH_CHARS], shown[MAX_PATH_CHARS];
    short path = 0;
    if (!vok_dist_read_place(x, file, filename, &path, shown)) {
        return;
    }
    char reason[128];
    t_filehandle fh = nullptr;
    short err = path_opensysfile(filename, path, &fh, PATH_READ_PERM);
    t_ptr_size size = 0;
    if (err == 0) {
        err = (short)sysfile_geteof(fh, &size);
    }
    if (err != 0) {
        if (fh) {
            sysfile_close(fh);
        }
        vok_file_reason(err, reason, sizeof reason);
        object_error((t_object *)x, "read %s: cannot open the file (%s)", shown, reason);
        return;
    }
    vok_dist_pending pending;
    if (!pending.begin()) {
        sysfile_close(fh);
        object_error((t_object *)x, "read %s: out of memory", shown);
        return;
    }
    vok_dist_file_in in{fh, size};
    auto from_file = [](void *source, char *buffer, size_t n) -> std::ptrdiff_t {
        return (*(vok_dist_file_in *)source)(buffer, n);
    };
    auto to_pending = [](void *sink, const sf::Key &key, const t_atom_float *values, long count) {
        return ((vok_dist_pending *)sink)->append(key, values, count);
    };
    sf::Fault fault;
    const bool read = vok_dist_read_store_file(from_file, &in, to_pending, &pending, &fault);
    sysfile_close(fh);
    if (!read) {
        pending.discard();
        if (fault.record > 0) {
            object_error((t_object *)x, "read %s: record %ld: %s", shown, fault.record, fault.text);
        } else {
            object_error((t_object *)x, "read %s: %s", shown, fault.text);
        }
        return;
    }
    pending.commit(x);
    if (!x->quiet) {
        vok_get_keys(x);
    }
}

// The one argument: a file name, or none for the dialog.
bool vok_dist_file_argument(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv, t_symbol **file) {
    if (argc == 0) {
        *file = gensym("");
        return true;
    }
    if (argc == 1 && atom_gettype(argv) == A_SYM) {
        *file = atom_getsym(argv);
        return true;
    }
    object_error((t_object *)x, "%s takes one file name (text in quotes for a name like a number)",
                 s->s_name);
    return false;
}

} // namespace

// Files are the main thread's work: from the scheduler the message is handed
// to it, from the main thread it runs at once. "write FILE FORMAT" names the
// layout; without FORMAT the file's name chooses it.
void vok_dist_write(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv) {
    t_symbol *file = nullptr;
    if (argc == 2 && atom_gettype(argv) == A_SYM) {
        sf::Layout layout = sf::Layout::kVok;
        t_symbol *format = atom_getsym(argv + 1);
        if (atom_gettype(argv + 1) != A_SYM || !sf::layout_named(format->s_name, &layout)) {
            object_error((t_object *)x, "write %s: the format is vok, csv or dataset, not %s",
                         atom_getsym(argv)->s_name,
                         atom_gettype(argv + 1) == A_SYM ? format->s_name : "a number");
            return;
        }
        t_atom a;
        atom_setlong(&a, (t_atom_long)layout);
        defer(x, (method)vok_dist_dowrite, atom_getsym(argv), 1, &a);
    } else if (vok_dist_file_argument(x, s, argc, argv, &file)) {
        defer(x, (method)vok_dist_dowrite, file, 0, nullptr);
    }
}

void vok_dist_read(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv) {
    t_symbol *file = nullptr;
    if (vok_dist_file_argument(x, s, argc, argv, &file)) {
        defer(x, (method)vok_dist_doread, file, 0, nullptr);
    }
}
