// The window classes of the in-process desktop: local classes of a module, global classes
// (CS_GLOBALCLASS) and the system's own control classes, which every Win32 process has.
#include "platform/posix/desktoprecords.h"
#include "platform/posix/globalatoms.h"
#include "platform/posix/letters.h"
#include "platform/posix/testhooks.h"

#include <algorithm>
#include <cstring>

using namespace ownlayer;

namespace {

// Holds classes of all three scopes in order of registration. The registering, unregistering and
// querying calls below take `desktoplock` before they touch it.
std::vector<std::shared_ptr<classrecord>> classes;
bool systemclassesmade = false;

// Counted without the terminator, and equal to the longest name that the atom tables accept.
constexpr std::size_t longestclassname = 255;

// The system classes with the styles and window extra bytes that they have under Wine.
struct systemclass {
    const char* name;
    UINT style;
    int wndextra;
};

// Names such as "#32770" become integer atoms, here 32770, which lie below 0xC000 and take no
// table slot; the plain names get string atoms.
const systemclass systemclasses[] = {
    {"Message", 0x0000, 0},   {"Button", 0x008b, 12},   {"ComboBox", 0x008b, 4},
    {"ComboLBox", 0x0808, 4}, {"Edit", 0x0088, 8},      {"IME", 0x0000, 8},
    {"ListBox", 0x0008, 4},   {"MDIClient", 0x0000, 8}, {"ScrollBar", 0x008b, 28},
    {"Static", 0x0088, 8},    {"#32768", 0x20808, 4},   {"#32769", 0x0008, 0},
    {"#32770", 0x0808, 30},   {"#32772", 0x0000, 0},
};

// The caller must already hold a global reference to `atom`: useraddclass copies the name from the
// global table's slot. That reference passes to the class, and releaseclassatom gives it back.
std::shared_ptr<classrecord> addclass(const WNDCLASSEXA& record, ATOM atom, classscope scope) {
    auto c = std::make_shared<classrecord>();
    c->atom = atom;
    c->scope = scope;
    c->instance = record.hInstance;
    c->record = record;
    // RegisterClassExA has refused negative sizes by now; cast to size_t, one would become a huge
    // count.
    c->extra.assign(static_cast<std::size_t>(record.cbClsExtra), 0);
    // Read back from the atom because the class may have been registered by atom: 1234 gives the
    // name "#1234".
    c->name = globalatomname(atom);
    useraddclass(atom);
    classes.push_back(c);
    return c;
}

void makesystemclasses() {
    if (systemclassesmade)
        return;
    systemclassesmade = true;
    for (const systemclass& s : systemclasses) {
        WNDCLASSEXA record{};
        record.cbSize = sizeof record;
        record.style = s.style;
        record.lpfnWndProc = DefWindowProcA;
        record.cbWndExtra = s.wndextra;
        record.lpszClassName = s.name;
        addclass(record, GlobalAddAtomA(s.name), classscope::system);
    }
}

// An atom must match exactly, while a text is compared without regard to case, so "BUTTON" finds
// "Button".
bool names(const classrecord& c, LPCSTR name) {
    return isatomname(name) ? c.atom == reinterpret_cast<std::uintptr_t>(name)
                            : sameletters(c.name, name);
}

// The instance counts for local classes only; callers pass null for the other scopes.
std::shared_ptr<classrecord> findin(LPCSTR name, classscope scope, HINSTANCE instance) {
    for (const auto& c : classes)
        if (c->scope == scope && (scope != classscope::local || c->instance == instance) &&
            names(*c, name))
            return c;
    return nullptr;
}

// The class atom of a registered name: a text takes a global atom ("#" and a number names an
// integer atom), an integer atom stands for itself.
ATOM classatom(LPCSTR name) {
    if (isatomname(name)) {
        std::uintptr_t value = reinterpret_cast<std::uintptr_t>(name);
        // String atoms start at 0xC000 and are refused in this form; a class with such a name must
        // be registered by its text.
        if (value == 0 || value >= 0xC000) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return static_cast<ATOM>(value);
    }
    // The bound stops the scan after 256 characters: a name of 255 passes and one of 256 fails,
    // before the atom call could report a different error.
    if (strnlen(name, longestclassname + 1) > longestclassname) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return GlobalAddAtomA(name);
}

// A class holds its name in the global table and in the user table.
void releaseclassatom(ATOM atom) {
    userreleaseclass(atom);
    GlobalDeleteAtom(atom);
}

// A null instance means the program's own module, both when a class is registered and when it is
// looked up, so the two match.
HINSTANCE moduleof(HINSTANCE instance) {
    return instance ? instance : ownmodulehandle();
}

} // namespace

// Searches local, then global, then system classes, so a module's own "Button" hides the system
// one. It takes no lock itself; GetClassInfoExA calls it with `desktoplock` held.
std::shared_ptr<classrecord> ownlayer::findclass(LPCSTR name, HINSTANCE instance, bool withlocal) {
    if (name == nullptr)
        return nullptr;
    makesystemclasses();
    std::shared_ptr<classrecord> c;
    if (withlocal)
        c = findin(name, classscope::local, moduleof(instance));
    if (!c)
        c = findin(name, classscope::global, nullptr);
    if (!c)
        c = findin(name, classscope::system, nullptr);
    return c;
}

// Gives back the atoms while the records still tell which ones they are. Clearing the flag makes
// the next findclass or registration build the system classes anew.
void ownlayer::resetclasses() {
    for (const auto& c : classes)
        releaseclassatom(c->atom);
    classes.clear();
    systemclassesmade = false;
}

ATOM RegisterClassExA(const WNDCLASSEXA* record) {
    if (record == nullptr || record->cbSize != sizeof(WNDCLASSEXA) ||
        record->lpszClassName == nullptr || record->cbClsExtra < 0 || record->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // An empty name fails without setting an error.
    if (!isatomname(record->lpszClassName) && record->lpszClassName[0] == 0)
        return 0;
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    makesystemclasses();
    classscope scope = (record->style & CS_GLOBALCLASS) ? classscope::global : classscope::local;
    // Duplicates are sought in the class's own scope only, so a local class may share its name
    // with a global or system class. The check comes before classatom, so a refused class takes no
    // atom reference.
    if (findin(record->lpszClassName, scope, moduleof(record->hInstance))) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    ATOM atom = classatom(record->lpszClassName);
    if (atom == 0)
        return 0;
    WNDCLASSEXA own = *record;
    // The resolved instance is stored because findin compares it with an instance that moduleof
    // has resolved too.
    own.hInstance = moduleof(record->hInstance);
    return addclass(own, atom, scope)->atom;
}

BOOL UnregisterClassA(LPCSTR classname, HINSTANCE instance) {
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    auto c = classname ? findin(classname, classscope::local, moduleof(instance)) : nullptr;
    if (!c && classname)
        c = findin(classname, classscope::global, nullptr);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows still refer to their class, so it stays registered until the last of them is gone.
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    releaseclassatom(c->atom);
    // Only the list's reference goes here; `c` keeps the record alive until the function returns.
    classes.erase(std::find(classes.begin(), classes.end(), c));
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR classname, LPWNDCLASSEXA record) {
    if (posixinjected("GetClassInfoExA", classname))
        return FALSE;
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> hold(desktoplock);
    // Without an instance only the global and the system classes are found.
    auto c = findclass(classname, instance, instance != nullptr);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Every field but cbSize; the instance and the name come back as the caller gave them.
    UINT size = record->cbSize;
    *record = c->record;
    record->cbSize = size;
    record->hInstance = instance;
    record->lpszClassName = classname;
    posixchanged("GetClassInfoExA", classname, record);
    // The atom serves as the nonzero success value.
    return c->atom;
}
